#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Checks the installed documents and desktop metadata with the tools that read
# them. Every check fails on any warning, not only on errors.
#   check.sh man PAGE...                  groff and man render it without a warning; no section is missing
#   check.sh options PROGRAM PAGE [COMPLETION]
#                                         every option PROGRAM --help lists is documented
#   check.sh desktop ENTRY                desktop-file-validate accepts it; each MIME type is known
#   check.sh metainfo FILE [ENTRY]        appstreamcli accepts it; it provides the entry's MIME types
set -u
check="$1"
shift
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

# Prints the command's output and fails when there is any.
quiet() {
    out=$("$@" 2>&1)
    [ -z "$out" ] || fail "$* said:
$out"
}

case "$check" in
man)
    for page in "$@"; do
        quiet groff -ww -z -man -Tutf8 "$page"
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "man -l $page warned:
$warnings"
        for section in NAME SYNOPSIS DESCRIPTION OPTIONS FORMATS 'EXIT STATUS' EXAMPLES FILES 'SEE ALSO'; do
            grep -q "^\.SH $section\$" "$page" || fail "$page has no section $section"
        done
    done
    ;;
options)
    program="$1"
    shift
    options=$("$program" --help | grep -oE '^ +-[A-Za-z0-9-]+(, ?-[A-Za-z0-9-]+)*' | tr ',' ' ' | tr -s ' ' '\n' | grep '^-')
    [ -n "$options" ] || fail "$program --help lists no option"
    for option in $options; do
        # As the man source writes it: \-\-json, a word of its own.
        roff=$(printf '%s' "$option" | sed 's/-/\\\\-/g')
        grep -qE -- "(^|[ \"])$roff([ \",]|\$)" "$1" || fail "$1 does not document $option"
        if [ $# -gt 1 ]; then
            grep -qE -- "(^|[ '])$option([ ']|\$)" "$2" || fail "$2 does not complete $option"
        fi
    done
    ;;
desktop)
    quiet desktop-file-validate "$1"
    types=$(sed -n 's/^MimeType=//p' "$1" | tr ';' '\n' | grep .)
    [ -n "$types" ] || fail "$1 lists no MIME type"
    for type in $types; do
        case "$type" in inode/*) fail "$1 claims $type, which is no file it reads" ;; esac
        grep -qx "$type" /usr/share/mime/types || grep -q "^$type " /usr/share/mime/aliases ||
            fail "$1: $type is not a type shared-mime-info knows"
    done
    ;;
metainfo)
    out=$(appstreamcli validate --no-net --strict "$1" 2>&1) || fail "appstreamcli validate said:
$out"
    if [ $# -gt 1 ]; then
        # Software centres offer "Open with" by the metainfo, the desktop by the entry: the same types.
        provided=$(sed -n 's|.*<mediatype>\(.*\)</mediatype>.*|\1|p' "$1" | sort)
        entry=$(sed -n 's/^MimeType=//p' "$2" | tr ';' '\n' | grep . | sort)
        [ "$provided" = "$entry" ] || fail "$1 provides $(echo $provided) but $2 claims $(echo $entry)"
    fi
    ;;
*)
    fail "unknown check $check"
    ;;
esac
exit $status
