#!/usr/bin/env zsh
# Prints the matches that zsh's completion system offers for each LINE typed at its prompt, one a
# line, each LINE's followed by a line "::end::". One interactive zsh in a pseudo-terminal, with
# FOLDER first in its fpath, is sent each LINE and a Tab, then Ctrl-U to clear the line; the
# compadd that the completion functions call is wrapped to record what each call adds.
# Usage: complete.zsh FOLDER LINE...
emulate -L zsh
zmodload zsh/zpty
folder=$1
shift
capture=$(mktemp -d)
trap 'zpty -d completer 2>/dev/null; rm -rf $capture' EXIT

cat >$capture/.zshrc <<SETUP
PS1=
fpath=(${(q)folder} \$fpath)
autoload -Uz compinit && compinit -u -D
compadd() {
  # A call that only fills an array or filters adds nothing to the list.
  if (( \${@[(I)-[AOD]]} )); then builtin compadd "\$@"; return; fi
  local -a matches
  builtin compadd -A matches "\$@"
  (( \$#matches )) && print -rl -- \$matches >>${(q)capture}/matches
  builtin compadd "\$@"
}
complete-and-report() {
  zle complete-word
  : >${(q)capture}/done
}
zle -N complete-and-report
bindkey '^I' complete-and-report
: >${(q)capture}/done
SETUP

# wait_until_done: waits for the shell to mark the end of its set-up or of a completion.
wait_until_done() {
  local tries
  for (( tries = 200; tries > 0; tries-- )); do [[ -e $capture/done ]] && return; sleep 0.05; done
  print -u2 "zsh did not answer"
  exit 1
}

export ZDOTDIR=$capture
zpty completer zsh -d -i
wait_until_done
for line; do
  rm -f $capture/done $capture/matches
  zpty -w -n completer "$line"$'\t'
  wait_until_done
  [[ -e $capture/matches ]] && cat $capture/matches
  print -r -- ::end::
  zpty -w -n completer $'\C-u'
done
