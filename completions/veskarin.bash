# bash completion for veskarin: its commands and options, key files (*.key) after --key and for
# newkey, texts (any file but a code or a key) to encode, codes (*.etx) to decode, and nothing
# after --wrap, which takes a number. Loaded by bash-completion, whose helpers it uses.

# Completes the names of files that are neither codes nor keys, and folders.
_veskarin_texts() {
  _filedir
  local name texts=()
  for name in "${COMPREPLY[@]}"; do
    [[ $name == *.@(etx|key) && ! -d $name ]] || texts+=("$name")
  done
  COMPREPLY=("${texts[@]}")
}

# Completes file names: of the extension given (as _filedir takes it), or texts with "texts". A
# name that begins with "-" is offered as ./-name, which veskarin takes for a file, not an option,
# unless the word typed begins with "-" itself (after --, where it is a file).
_veskarin_files() {
  if [[ $1 == texts ]]; then _veskarin_texts; else _filedir "$1"; fi
  [[ $cur == -* ]] || COMPREPLY=("${COMPREPLY[@]/#-/./-}")
}

# Completes the words given that begin with the current word.
_veskarin_words() {
  mapfile -t COMPREPLY < <(compgen -W "$1" -- "$cur")
}

_veskarin() {
  local cur prev words cword split
  _init_completion -s || return

  if ((cword == 1)); then
    if [[ $cur == -* ]]; then
      _veskarin_words '--help --version'
    else
      _veskarin_words 'newkey encode decode'
    fi
    return
  fi
  local command=${words[1]}

  # The value of an option: the word after it, or after its "=".
  case $prev in
    --key | -k)
      _veskarin_files key
      return
      ;;
    --output | -o)
      if [[ $command == encode ]]; then _veskarin_files etx; else _veskarin_files texts; fi
      return
      ;;
    --wrap | -w)
      return
      ;;
  esac
  $split && return

  local i options_ended=false
  for ((i = 2; i < cword; i++)); do
    [[ ${words[i]} == -- ]] && options_ended=true
  done
  if ! $options_ended && [[ $cur == -* ]]; then
    case $command in
      newkey) _veskarin_words '--force --help' ;;
      encode) _veskarin_words '--key --output --wrap --help' ;;
      decode) _veskarin_words '--key --output --help' ;;
    esac
    return
  fi
  case $command in
    newkey) _veskarin_files key ;;
    encode) _veskarin_files texts ;;
    decode) _veskarin_files etx ;;
  esac
} &&
  complete -F _veskarin veskarin
