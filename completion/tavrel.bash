# bash completion for tavrel: its options as its --help names them, the kinds of --twilight,
# and for --tz "local" and the zone names of the system's database (TZDIR, else
# /usr/share/zoneinfo), as the tool reads them.

# The zone names: the zones and links of the database's tzdata.zi, else its files (without the
# posix/ and right/ copies and the tables beside them).
_tavrel_zones()
{
    local dir=${TZDIR:-/usr/share/zoneinfo}
    if [[ -r $dir/tzdata.zi ]]; then
        awk '$1 == "Z" { print $2 } $1 == "L" { print $3 }' "$dir/tzdata.zi"
    elif [[ -d $dir ]]; then
        (cd "$dir" && find . -type f -name '[A-Z]*' ! -name '*.*' -print 2>/dev/null) |
            sed -e 's|^\./||' -e '/^posix\//d' -e '/^right\//d'
    fi
}

_tavrel()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --tz)
            COMPREPLY=($(compgen -W "local $(_tavrel_zones)" -- "$cur"))
            return
            ;;
        --twilight)
            COMPREPLY=($(compgen -W 'civil nautical astronomical' -- "$cur"))
            return
            ;;
        --lon | --lat | --utc-offset)
            return  # a number or an offset: nothing to offer
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        # Every option the tool's own --help names, so that the list follows the tool.
        local options
        options=$("${words[0]}" --help 2>/dev/null | grep -oE -- '(^|[[:space:]])--[a-z][a-z-]*' |
                  sed 's/^[[:space:]]*//' | sort -u | tr '\n' ' ')
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    fi
} &&
    complete -F _tavrel tavrel
