/*
 * Plays a sound's bytes by writing them to a scratch file and pointing a media player at that
 * file. play checks the output probe first, makes the temporary folder once, and on the first
 * sound makes the player and its audio output. It then stops any sound playing, rewrites the file
 * and loads it. Each failure ends play with a message signal, worded by the parent widget's
 * message texts.
 */
#include "browser/entry_sound.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>
#include <QWidget>

#include "base/message_texts.h"

namespace lexiscribe::app {

TEntrySound::TEntrySound(QObject *parent)
    : QObject(parent), m_hasOutput([] { return !QMediaDevices::audioOutputs().isEmpty(); }) {}

TEntrySound::~TEntrySound() {
  if (m_player) m_player->stop();
}

const TMessageTexts &TEntrySound::texts() const { return TMessageTexts::of(qobject_cast<const QWidget *>(parent())); }

void TEntrySound::stop() {
  if (m_player) m_player->stop();
}

void TEntrySound::play(const QString &name, const QByteArray &data) {
  m_name = name;
  // Without an output the media backend fails only in its log ("Failed to connect"): said here.
  if (m_hasOutput && !m_hasOutput()) {
    emit message(texts().soundNoOutput(name));
    return;
  }
  if (!m_folder) m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/lexiscribe-sound-XXXXXX"));
  if (!m_folder->isValid()) {
    emit message(texts().soundNoScratchFolder(name, m_folder->errorString()));
    return;
  }
  if (!m_player) {
    m_player = new QMediaPlayer(this);
    m_output = new QAudioOutput(this);
    m_player->setAudioOutput(m_output);
    // m_name is read when the error arrives, so the message names the sound last asked for.
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &error) {
      emit message(texts().soundFailed(m_name, error));
    });
  }
  m_player->stop();
  // One file per extension, replaced each time: the player has let go of it once stopped.
  const QString suffix = QFileInfo(name).suffix();
  // For example "a.mp3" goes to "sound.mp3", and a name without an extension goes to "sound".
  const QString file = m_folder->filePath(suffix.isEmpty() ? QStringLiteral("sound") : QStringLiteral("sound.") + suffix);
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(data) != data.size()) {
    emit message(texts().soundFailed(name, out.errorString()));
    return;
  }
  out.close();
  // Cleared first so that the same file path, set again, counts as a new source.
  m_player->setSource(QUrl());
  m_player->setSource(QUrl::fromLocalFile(file));
  m_player->play();
}

}  // namespace lexiscribe::app
