# fish completion for veskarin: its commands and options, key files (*.key) after --key and for
# newkey, texts (any file but a code or a key) to encode, codes (*.etx) to decode, and nothing
# after --wrap, which takes a number.

# Prints the files that complete the current word and whose names end in one of the extensions
# given, with the folders to go on into; with --except, the files whose names end in none of them.
# A name that begins with "-" is printed as ./-name, which veskarin takes for a file, not an
# option, unless the word typed begins with "-" itself (after --, where it is a file). fish shows
# such a name, as any that begins with ".", only once the word typed begins with "." too.
function __veskarin_files
    argparse except -- $argv
    or return
    # The value of --key=FILE and the like is completed on its own.
    set -l word (string replace -r -- '^--[a-z]+=' '' (commandline -ct))
    set -l files (complete -C "__fish_command_without_completions $word")
    string match -q -- '-*' $word
    or set files (string replace -r -- '^-' './-' $files)
    set -l extension '\.(?:'(string join '|' $argv)')$'
    if set -q _flag_except
        string match -rv -- $extension $files
    else
        string match -re -- "$extension|/\$" $files
    end
end

set -l commands newkey encode decode
complete -c veskarin -f
complete -c veskarin -n "not __fish_seen_subcommand_from $commands" -a newkey -d 'Write a new key file'
complete -c veskarin -n "not __fish_seen_subcommand_from $commands" -a encode -d 'Encode a text into a code'
complete -c veskarin -n "not __fish_seen_subcommand_from $commands" -a decode -d 'Decode a code into its text'
complete -c veskarin -n "not __fish_seen_subcommand_from $commands" -l version -d 'Show the version'
complete -c veskarin -s h -l help -d 'Show the help'

complete -c veskarin -n '__fish_seen_subcommand_from newkey' -s f -l force -d 'Replace an existing file'
complete -c veskarin -n '__fish_seen_subcommand_from newkey' -a '(__veskarin_files key)'

complete -c veskarin -n '__fish_seen_subcommand_from encode decode' -s k -l key -x \
    -a '(__veskarin_files key)' -d 'The key file'
complete -c veskarin -n '__fish_seen_subcommand_from encode' -s o -l output -x \
    -a '(__veskarin_files etx)' -d 'The code file to write'
complete -c veskarin -n '__fish_seen_subcommand_from decode' -s o -l output -x \
    -a '(__veskarin_files --except etx key)' -d 'The text file to write'
complete -c veskarin -n '__fish_seen_subcommand_from encode' -s w -l wrap -x -d 'Break the code after every COLS digits'
complete -c veskarin -n '__fish_seen_subcommand_from encode' -a '(__veskarin_files --except etx key)'
complete -c veskarin -n '__fish_seen_subcommand_from decode' -a '(__veskarin_files etx)'
