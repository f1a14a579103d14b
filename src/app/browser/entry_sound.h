#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class QMediaPlayer;
class QAudioOutput;

namespace lexiscribe::app {

class TMessageTexts;

// Plays the sounds of sound:// links: the resource's bytes go to a private scratch file (the media
// backends find the format best from a file with its extension), then to a media player made on
// the first sound.
class TEntrySound : public QObject {
  Q_OBJECT
 public:
  explicit TEntrySound(QObject *parent = nullptr);
  ~TEntrySound() override;

  // Plays the sound; a message says why when it cannot, before anything is tried when the computer
  // has no audio output at all.
  void play(const QString &name, const QByteArray &data);
  void stop();
  QMediaPlayer *player() const { return m_player; }
  // Tells whether there is an audio output to play on (the system's list of outputs unless set).
  void setOutputProbe(std::function<bool()> probe) { m_hasOutput = std::move(probe); }

 signals:
  // Something the user should read: a sound that cannot be played, and why.
  void message(const QString &text);

 private:
  // The message texts of the window the sound's view is in.
  const TMessageTexts &texts() const;

  QString m_name;
  std::unique_ptr<QTemporaryDir> m_folder;
  QMediaPlayer *m_player = nullptr;
  QAudioOutput *m_output = nullptr;
  std::function<bool()> m_hasOutput;
};

}  // namespace lexiscribe::app
