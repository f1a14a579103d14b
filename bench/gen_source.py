#!/usr/bin/env python3
"""Writes a large dictionary source text for benchmarks: N entries of realistic HTML.

Every entry is a headword line, body lines and an end line "</>", with CR LF breaks and a UTF-8
byte-order mark at the start. Headwords are made of syllables (some capitalised, some with accented
letters or spaces, a few duplicates as real dictionaries have); about 3% of the entries are
@@@LINK= redirects; the other bodies hold a style-sheet link, a pronunciation, a part of speech and
numbered senses with examples and entry:// cross references. Bodies are normally distributed around
--body-bytes (at least one sense each, so targets below about 250 bytes come out larger). The output depends only
on the arguments: the same seed gives the same bytes.

    python3 bench/gen_source.py --entries 1000000 --body-bytes 400 --seed 1 /tmp/big.txt
"""

import argparse
import random
import sys

SYLLABLES = (
    "ba be bi bo bu ca ce ci co cu da de di do du fa fe fi fo ga ge gi go ha he hi ho "
    "ka ke ki ko la le li lo lu ma me mi mo mu na ne ni no nu pa pe pi po ra re ri ro ru "
    "sa se si so su ta te ti to tu va ve vi vo za ze zo ar er ir or ul an en in on str "
    "tion ment ness able ful ous ing ly ster"
).split()
ACCENTED = ["é", "è", "ü", "ö", "ä", "ñ", "ç", "å", "ï"]
PARTS_OF_SPEECH = ["noun", "verb", "adjective", "adverb", "preposition", "noun, verb", "phrase"]
LABELS = ["formal", "informal", "literary", "old use", "technical", "British", "American"]


def make_word(rng):
    word = "".join(rng.choice(SYLLABLES) for _ in range(rng.randint(2, 4)))
    roll = rng.random()
    if roll < 0.04:
        at = rng.randrange(len(word))
        word = word[:at] + rng.choice(ACCENTED) + word[at + 1:]
    elif roll < 0.10:
        word = word.capitalize()
    elif roll < 0.13:
        word += " " + "".join(rng.choice(SYLLABLES) for _ in range(2))
    return word


def make_sentence(rng, vocabulary):
    words = [rng.choice(vocabulary) for _ in range(rng.randint(5, 14))]
    words[0] = words[0].capitalize()
    return " ".join(words) + "."


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("output", help="source text to write")
    parser.add_argument("--entries", type=int, default=1_000_000, help="number of entries (default 1000000)")
    parser.add_argument("--body-bytes", type=int, default=400,
                        help="average body size in bytes (default 400; bodies hold at least one sense, "
                             "about 250 bytes)")
    parser.add_argument("--seed", type=int, default=1, help="random seed (default 1)")
    parser.add_argument("--sorted", action="store_true", help="write entries in headword order")
    args = parser.parse_args()
    if args.entries < 1 or args.body_bytes < 1:
        parser.error("--entries and --body-bytes must be positive")

    rng = random.Random(args.seed)
    vocabulary = [make_word(rng).lower() for _ in range(5000)]
    # Sentences are drawn from a pool: composing every body word by word would make the script
    # take minutes for a million entries.
    sentences = [make_sentence(rng, vocabulary) for _ in range(20000)]
    headwords = [make_word(rng) for _ in range(args.entries)]
    if args.sorted:
        headwords.sort(key=lambda w: (w.lower(), w))

    style = '<link rel="stylesheet" type="text/css" href="bench.css">'
    out = open(args.output, "wb")
    chunk = ["\ufeff"]
    size = 0
    body_total = 0
    for index, word in enumerate(headwords):
        if index > 0 and rng.random() < 0.03:
            body = "@@@LINK=" + headwords[rng.randrange(index)]
        else:
            head = '%s\r\n<div class="entry"><span class="hw">%s</span> <span class="pron">/%s/</span> ' \
                   '<span class="pos">%s</span>\r\n<ol>\r\n' % (
                       style, word, rng.choice(vocabulary), rng.choice(PARTS_OF_SPEECH))
            tail = "\r\n</ol></div>"
            target = int(rng.gauss(args.body_bytes, args.body_bytes / 3))
            senses = []
            length = len(head) + len(tail)
            # Stop when the next sense (about 150 bytes) would overshoot more than it undershoots.
            while length + 75 < target or not senses:
                sense = rng.choice(sentences)
                if rng.random() < 0.3:
                    link = rng.choice(headwords)
                    sense += ' See <a href="entry://%s">%s</a>.' % (link, link)
                if rng.random() < 0.5:
                    sense += ' <span class="ex">%s</span>' % rng.choice(sentences)
                if rng.random() < 0.1:
                    sense = '<span class="lbl">%s</span> ' % rng.choice(LABELS) + sense
                senses.append("<li>%s</li>" % sense)
                length += len(senses[-1]) + 2
            body = head + "\r\n".join(senses) + tail
        body_total += len(body.encode("utf-8")) + 2
        chunk.append("%s\r\n%s\r\n</>\r\n" % (word, body))
        if len(chunk) >= 10000:
            data = "".join(chunk).encode("utf-8")
            out.write(data)
            size += len(data)
            chunk = []
    data = "".join(chunk).encode("utf-8")
    out.write(data)
    size += len(data)
    out.close()
    print("%s: %d entries, %d bytes, bodies %d bytes on average"
          % (args.output, args.entries, size, body_total // args.entries), file=sys.stderr)


if __name__ == "__main__":
    main()
