#!/usr/bin/env bash
# Checks the manual page and the bash completion made from lexiscribe-cli's --help: the page renders
# without warnings and names every command and every option that the help names (read here on its
# own, so a help layout the generator misreads shows up), and the completion completes commands and
# options. Usage: check_cli_docs.sh CLI PAGE.1.gz COMPLETION
set -euo pipefail
cli=$1 page=$2 completion=$3
export LC_ALL=C  # ASCII output: the hyphens of option names stay hyphens
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

warnings=$(MANWIDTH=100 man --warnings -l "$page" 2>&1 >/dev/null || true)
[ -z "$warnings" ] || fail "man warns about $page: $warnings"
text=$(MANWIDTH=1000 man -l "$page" 2>/dev/null)

commands=$("$cli" --help | sed -n '/^Subcommands:/,/^$/s/^  \([a-z]\+\) .*/\1/p')
[ -n "$commands" ] || fail "no commands found in $cli --help"
for command in $commands; do
  grep -q "lexiscribe-cli $command " <<<"$text" || fail "the manual page lacks the command $command"
  for option in $("$cli" "$command" --help | grep -o -- '--[a-z][a-z0-9-]*' | sort -u); do
    grep -q -- "$option" <<<"$text" || fail "the manual page lacks $command $option"
  done
done

for section in EXAMPLES "EXIT STATUS"; do
  grep -q "^$section" <<<"$text" || fail "the manual page lacks $section"
done
for code in 129 130 141 143; do
  grep -q "^ *$code\b" <<<"$text" || fail "the manual page does not list exit status $code"
done

bash_completion=/usr/share/bash-completion/bash_completion
if [ -r "$bash_completion" ]; then
  # COMPREPLY for the words of a command line, the last being completed.
  complete_words() {
    bash -c 'source "$1"; source "$2"; shift 2
             COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
             _lexiscribe_cli lexiscribe-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
             printf "%s\n" "${COMPREPLY[@]}"' _ "$bash_completion" "$completion" "$@"
  }
  for command in $commands; do
    complete_words lexiscribe-cli "${command:0:3}" | grep -qx "$command" ||
      fail "the completion does not complete ${command:0:3} to $command"
  done
  complete_words lexiscribe-cli show dictionary.mdx --fol | grep -qx -- --follow ||
    fail "the completion does not complete show --fol to --follow"
  complete_words lexiscribe-cli combine --big-h | grep -qx -- --big-headword ||
    fail "the completion does not complete combine --big-h to --big-headword"
  complete_words lexiscribe-cli check source.txt --for | grep -qx -- --format ||
    fail "the completion does not complete check --for to --format"
  [ -z "$(complete_words lexiscribe-cli info --fol)" ] || fail "the completion offers --follow to info"
  [ "$(complete_words lexiscribe-cli pack words.txt --encoding GB | sort | tr '\n' ' ')" = "GB18030 GBK " ] ||
    fail "the completion does not offer the values of pack --encoding"
else
  echo "bash-completion is not installed; the completion was not tried"
fi
exit $status
