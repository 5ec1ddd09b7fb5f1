#!/bin/sh
# Lays out an update server folder for one platform, every file covered by a signed statement:
#   SERVER_ROOT/public_html/questions  the question bank 1.lrn .. N.lrn, notes.txt, qcount.txt and
#                                      the signed bank statement questions.release (+ .sig): the
#                                      bank's version, N, and each file's size and SHA-256; the
#                                      statements published before in history/ (three kept), and
#                                      from each a zstd delta to this one,
#                                      questions.release.from-<16 hex of its SHA-256>.zst, which a
#                                      trainer holding that statement fetches instead of this one
#   SERVER_ROOT/public_html/updates    the platform's version file, the stripped program and its
#                                      signed release statement (product, platform, version, file,
#                                      size, SHA-256, date), and the signed latest-PLATFORM.release
#   SERVER_ROOT/publickey.txt          the public key of KEY_FILE, for serve-updates.sh
#                                      and, with --delta-from, deltas from earlier programs to
#                                      this one and their signed list (below)
# Names in updates/ for windows-x86_64 (those of the first releases): ver.txt,
# TarvirUvevavaz<V>.exe, TarvirUvevavaz<V>.release(.sig); for linux-x86_64: ver-linux-x86_64.txt,
# TarvirUvevavaz<V>-linux-x86_64.exe, TarvirUvevavaz<V>-linux-x86_64.release(.sig). Both
# platforms can be published into one folder, one run each.
#
# Usage: sh scripts/publish-update.sh [--platform linux-x86_64|windows-x86_64]
#            [--bank-version N] [--delta-from OLD]... SERVER_ROOT VERSION EXECUTABLE KEY_FILE
#            [QUESTIONS_FOLDER]
# The platform defaults to windows-x86_64. The bank version defaults to the time of publishing,
# YYYYMMDDHHMMSS in UTC, so each bank published later carries a greater number (a trainer refuses
# a bank older than the one it has). The question bank defaults to the staged
# build/program/Questions; the question notes are the doc/notes.txt beside it.
#
# The executable must be a program of the platform (ELF or PE); a copy of it is stripped
# (strip, or x86_64-w64-mingw32-strip), except a Windows program that carries an Authenticode
# signature already, which stripping would remove (scripts/windows.sh strips before it signs).
# Everything is made and its signature checked in a staging folder first: when a step fails,
# nothing is published.
#
# Deltas: --delta-from OLD (repeatable) names an earlier program exactly as learners have it, the
# file published for its release (or a folder of them, such as SERVER_ROOT/public_html/updates:
# the platform's programs TarvirUvevavaz<V>[-PLATFORM].exe there of versions below VERSION, the
# newest three). For each, zstd --patch-from makes a delta to the published (stripped) program,
# <program name without .exe>-from-<first 16 hex digits of the old program's SHA-256>.zst, with
# a 2^27-byte window (--long=27, the most the trainer accepts; programs over 64 MiB get no
# delta), and checks that it gives the program back byte for byte. A delta no smaller than the
# program is left out. The signed list <program name without .exe>.deltas (+ .sig) names the
# release (product, platform, version, the program's SHA-256) and each delta as
#   delta=<old program's SHA-256> <size> <SHA-256>
# A trainer whose own program has one of those hashes fetches the delta instead of the program;
# trainers of earlier releases never ask for the list. It is a file of its own because those
# trainers refuse a release statement with any line they do not know.
set -eu
usage() {
    echo "usage: sh scripts/publish-update.sh [--platform linux-x86_64|windows-x86_64]" \
         "[--bank-version N] [--delta-from OLD]... SERVER_ROOT VERSION EXECUTABLE KEY_FILE" \
         "[QUESTIONS_FOLDER]" >&2
    exit 2
}
fail() { echo "publish-update: $*" >&2; exit 1; }

platform=windows-x86_64
bank_version=$(date -u +%Y%m%d%H%M%S)
# The --delta-from arguments, one a line (a name holding a line break is refused below).
delta_from=
nl='
'
while [ $# -gt 0 ]; do
    case $1 in
        --platform) [ $# -ge 2 ] || usage; platform=$2; shift 2 ;;
        --delta-from)
            [ $# -ge 2 ] || usage
            case $2 in *"$nl"*) fail "a --delta-from name holds a line break" ;; esac
            [ -e "$2" ] || fail "no earlier program $2"
            delta_from=$delta_from$2$nl
            shift 2 ;;
        --bank-version) [ $# -ge 2 ] || usage; bank_version=$2; shift 2 ;;
        --) shift; break ;;
        -*) usage ;;
        *) break ;;
    esac
done
if [ $# -lt 4 ] || [ $# -gt 5 ]; then usage; fi
root=$1 version=$2 exe=$3 key=$4
questions=${5:-$(dirname "$0")/../build/program/Questions}

case $platform in
    linux-x86_64) suffix=-$platform versionfile=ver-$platform.txt ;;
    windows-x86_64) suffix= versionfile=ver.txt ;;
    *) echo "publish-update: unknown platform $platform (linux-x86_64, windows-x86_64)" >&2
       exit 2 ;;
esac
# The versions become part of file names on the server and in every program folder, and the
# trainer installs only a version that is a greater number than its own.
case $version in
    '' | *[!0-9]*)
        echo "publish-update: the version must be a number such as 1002" >&2
        exit 2 ;;
esac
case $bank_version in
    '' | *[!0-9]* | 0?*)
        echo "publish-update: the bank version must be a number such as 20261215180000" >&2
        exit 2 ;;
esac
[ ${#bank_version} -le 18 ] || { echo "publish-update: the bank version is too long" >&2; exit 2; }
[ -f "$exe" ] || fail "no executable $exe"
if [ -n "$delta_from" ]; then
    command -v zstd >/dev/null 2>&1 || fail "zstd is needed to make deltas"
fi
[ -f "$key" ] || fail "no key file $key"

# The first bytes tell a Linux program (ELF) from a Windows one (MZ): a build for the other
# platform never goes out under this platform's names.
is_platform_program() {
    magic=$(od -An -tx1 -N4 "$1" | tr -d ' \n')
    case $platform:$magic in
        linux-x86_64:7f454c46 | windows-x86_64:4d5a*) return 0 ;;
        *) return 1 ;;
    esac
}
is_platform_program "$exe" || fail "$exe is not a $platform program"

mkdir -p "$root"
stage=$(mktemp -d "$root/.publish.XXXXXX")
trap 'rm -rf "$stage"' EXIT INT TERM
mkdir -p "$stage/questions" "$stage/updates"
openssl pkey -in "$key" -pubout >"$stage/public.pem" || fail "cannot read the key $key"

# sign FILE: FILE.sig, checked against the public key before anything is published.
sign() {
    openssl pkeyutl -sign -inkey "$key" -rawin -in "$1" -out "$1.sig" ||
        fail "could not sign $(basename "$1")"
    openssl pkeyutl -verify -pubin -inkey "$stage/public.pem" -rawin -in "$1" \
        -sigfile "$1.sig" >/dev/null || fail "the signature of $(basename "$1") does not verify"
}
sha256() { openssl dgst -sha256 -r "$1" | cut -d' ' -f1; }
size() { wc -c <"$1" | tr -d ' '; }

# A Windows program's Authenticode signature: the certificate table entry (data directory 4)
# of its PE header is not empty.
pe_signed() {
    le32() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }
    pe=$(le32 "$1" 60)
    opt=$((pe + 24))
    kind=$(od -An -tx2 -j "$opt" -N2 "$1" | tr -d ' ')
    case $kind in
        020b) dirs=$((opt + 112)) ;; # PE32+
        010b) dirs=$((opt + 96)) ;;  # PE32
        *) return 1 ;;
    esac
    [ "$(le32 "$1" $((dirs + 36)))" != 0 ]
}

# The bank: files 1.lrn .. N.lrn without a gap; qcount.txt names N.
count=0
if [ -d "$questions" ]; then
    while [ -f "$questions/$((count + 1)).lrn" ]; do
        count=$((count + 1))
        cp "$questions/$count.lrn" "$stage/questions/$count.lrn"
    done
fi
if [ "$count" -gt 0 ]; then
    printf '%s\r\n' "$count" >"$stage/questions/qcount.txt"
    notes=$questions/../doc/notes.txt
    [ -f "$notes" ] && cp "$notes" "$stage/questions/notes.txt"
    bank=$stage/questions/questions.release
    {
        printf 'version=%s\ncount=%s\n' "$bank_version" "$count"
        n=1
        while [ $n -le $count ]; do
            f=$stage/questions/$n.lrn
            printf 'file=%s.lrn %s %s\n' $n "$(size "$f")" "$(sha256 "$f")"
            n=$((n + 1))
        done
        if [ -f "$stage/questions/notes.txt" ]; then
            f=$stage/questions/notes.txt
            printf 'file=notes.txt %s %s\n' "$(size "$f")" "$(sha256 "$f")"
        fi
    } >"$bank"
    sign "$bank"
    # Statement deltas: the published statement goes into questions/history; from each of the
    # three earlier statements there of the highest versions, a checked delta to this one.
    history=$root/public_html/questions/history
    mkdir -p "$stage/history"
    [ -d "$history" ] && for f in "$history"/questions.release.*; do
        [ -f "$f" ] && cp "$f" "$stage/history/"
    done
    live=$root/public_html/questions/questions.release
    if [ -f "$live" ]; then
        v=$(sed -n '1s/^version=\([0-9][0-9]*\)$/\1/p' "$live")
        [ -n "$v" ] && [ "$v" != "$bank_version" ] && cp "$live" "$stage/history/questions.release.$v"
    fi
    for f in "$stage"/history/questions.release.*; do
        [ -f "$f" ] || continue
        v=${f##*.}
        case $v in *[!0-9]* | '') rm -f "$f"; continue ;; esac
        [ "$v" = "$bank_version" ] && { rm -f "$f"; continue; }
        printf '%s %s %s\n' ${#v} "$v" "$f"
    done | sort -k1,1nr -k2,2r | cut -d' ' -f3- >"$stage/history.list"
    n=0
    while IFS= read -r old; do
        n=$((n + 1))
        if [ $n -gt 3 ]; then rm -f "$old"; continue; fi
        d=$stage/questions/questions.release.from-$(sha256 "$old" | cut -c1-16).zst
        zstd -q -f -19 --single-thread --patch-from="$old" "$bank" -o "$d" 2>"$stage/zstd.log" &&
            chmod 644 "$d" ||
            fail "zstd could not make a statement delta from $old: $(cat "$stage/zstd.log")"
        zstd -q -d -f --patch-from="$old" "$d" -o "$stage/applied" &&
            cmp -s "$stage/applied" "$bank" ||
            fail "the statement delta from $old does not give the statement back"
        rm -f "$stage/applied"
        [ "$(size "$d")" -lt "$(size "$bank")" ] || rm -f "$d"
    done <"$stage/history.list"
else
    echo "publish-update: no question files in $questions; question bank left out" >&2
fi

# The program: a stripped copy, unless it is a signed Windows program.
name=TarvirUvevavaz$version$suffix.exe
program=$stage/updates/$name
if [ "$platform" = windows-x86_64 ] && pe_signed "$exe"; then
    cp "$exe" "$program"
    stripped="carries an Authenticode signature: published as it is, not stripped again"
else
    if [ "$platform" = windows-x86_64 ]; then tool=x86_64-w64-mingw32-strip; else tool=strip; fi
    command -v $tool >/dev/null 2>&1 || fail "$tool is needed to strip the program"
    # -p keeps a Windows program's link time in its header: without it the mingw strip writes the
    # time of stripping there, and the published program would differ from the same build as the
    # installer put it on a learner's machine, so no delta would ever match that one.
    $tool -p -o "$program" "$exe" || fail "$tool could not strip $exe"
    stripped="stripped with $tool: $(size "$exe") -> $(size "$program") bytes"
fi
today=$(date -u +%Y-%m-%d)
statement=$stage/updates/TarvirUvevavaz$version$suffix.release
printf 'product=TarvirUvevavaz\nplatform=%s\nversion=%s\nfile=%s\nsize=%s\nsha256=%s\ndate=%s\n' \
    "$platform" "$version" "$name" "$(size "$program")" "$(sha256 "$program")" "$today" \
    >"$statement"
sign "$statement"
# Deltas from earlier programs, each checked by applying it, and their signed list.
base=TarvirUvevavaz$version$suffix
deltas=$stage/updates/$base.deltas
delta_files=
delta_notes=
max_delta_input=67108864 # 64 MiB: within the 2^27 window together with the new program
# The earlier programs a folder holds: the platform's published ones below this version, newest
# first, three of them.
earlier_in_folder() {
    for f in "$1"/TarvirUvevavaz*"$suffix".exe; do
        [ -f "$f" ] || continue
        v=$(basename "$f" | sed -n "s/^TarvirUvevavaz\([0-9][0-9]*\)$suffix\.exe\$/\1/p")
        [ -n "$v" ] || continue
        # Versions compared as numbers of any length: by length, then by digits.
        [ ${#v} -lt ${#version} ] ||
            { [ ${#v} -eq ${#version} ] && expr "x$v" \< "x$version" >/dev/null; } || continue
        printf '%s %s %s\n' ${#v} "$v" "$f"
    done | sort -k1,1nr -k2,2r | head -n 3 | cut -d' ' -f3-
}
make_delta() {
    old=$1
    is_platform_program "$old" || fail "$old is not a $platform program"
    from=$(sha256 "$old")
    if [ "$from" = "$(sha256 "$program")" ]; then
        delta_notes="$delta_notes; $(basename "$old") is this program: no delta"
        return 0
    fi
    case $nl$delta_files in *"$nl$from "*) return 0 ;; esac # the same program twice
    if [ "$(size "$old")" -gt $max_delta_input ] || [ "$(size "$program")" -gt $max_delta_input ]
    then
        delta_notes="$delta_notes; $(basename "$old"): over 64 MiB, no delta"
        return 0
    fi
    d=$stage/updates/$base-from-$(printf '%s' "$from" | cut -c1-16).zst
    # (zstd prints advice on its parser settings at every delta; it is shown only on failure.)
    zstd -q -f -19 --single-thread --long=27 --patch-from="$old" "$program" -o "$d" \
        2>"$stage/zstd.log" && chmod 644 "$d" ||
        fail "zstd could not make a delta from $old: $(cat "$stage/zstd.log")"
    zstd -q -d -f --long=27 --patch-from="$old" "$d" -o "$stage/applied" &&
        cmp -s "$stage/applied" "$program" ||
        fail "the delta from $old does not give the program back"
    rm -f "$stage/applied"
    if [ "$(size "$d")" -ge "$(size "$program")" ]; then
        rm -f "$d"
        delta_notes="$delta_notes; $(basename "$old"): a delta would be no smaller, none"
        return 0
    fi
    delta_files="$delta_files$from $(size "$d") $(sha256 "$d") $d$nl"
    delta_notes="$delta_notes; delta from $(basename "$old"): $(size "$d") bytes"
}
if [ -n "$delta_from" ]; then
    printf '%s' "$delta_from" >"$stage/delta-from"
    while IFS= read -r old; do
        if [ -d "$old" ]; then
            earlier_in_folder "$old" >"$stage/earlier"
            while IFS= read -r f; do make_delta "$f"; done <"$stage/earlier"
        else
            make_delta "$old"
        fi
    done <"$stage/delta-from"
fi
if [ -n "$delta_files" ]; then
    [ "$(printf '%s' "$delta_files" | wc -l)" -le 16 ] || fail "more than 16 deltas"
    {
        printf 'product=TarvirUvevavaz\nplatform=%s\nversion=%s\nsha256=%s\n' "$platform" \
            "$version" "$(sha256 "$program")"
        printf '%s' "$delta_files" | while read -r from dsize dsha path; do
            printf 'delta=%s %s %s\n' "$from" "$dsize" "$dsha"
        done
    } >"$deltas"
    sign "$deltas"
fi

latest=$stage/updates/latest-$platform.release
printf 'product=TarvirUvevavaz\nplatform=%s\nversion=%s\ndate=%s\n' "$platform" "$version" \
    "$today" >"$latest"
sign "$latest"
printf '%s\r\n' "$version" >"$stage/updates/$versionfile"
sed '1d;$d' "$stage/public.pem" | tr -d '\n' >"$stage/publickey.txt"

# Into place: the bank (its statement last), the program and its statements, and the version
# file last, so a trainer that sees the new version finds its files complete.
mkdir -p "$root/public_html/questions" "$root/public_html/updates"
if [ "$count" -gt 0 ]; then
    rm -f "$root/public_html/questions/notes.txt"
    # Deltas of an earlier publication make an earlier statement: they go before the new ones come.
    rm -f "$root"/public_html/questions/questions.release.from-*.zst
    for f in "$stage"/questions/*.lrn "$stage"/questions/notes.txt "$stage/questions/qcount.txt" \
        "$stage"/questions/questions.release.from-*.zst; do
        [ -f "$f" ] && mv -f "$f" "$root/public_html/questions/"
    done
    rm -rf "$root/public_html/questions/history"
    mkdir -p "$root/public_html/questions/history"
    for f in "$stage"/history/questions.release.*; do
        [ -f "$f" ] && mv -f "$f" "$root/public_html/questions/history/"
    done
    mv -f "$stage/questions/questions.release.sig" "$stage/questions/questions.release" \
        "$root/public_html/questions/"
fi
# A list left by an earlier publication of this version would name deltas to another program.
rm -f "$root/public_html/updates/$base.deltas" "$root/public_html/updates/$base.deltas.sig"
for f in "$stage"/updates/*.zst "$program" "$statement.sig" "$statement" "$deltas.sig" \
    "$deltas" "$latest.sig" "$latest" "$stage/updates/$versionfile"; do
    if [ -f "$f" ]; then mv -f "$f" "$root/public_html/updates/"; fi
done
mv -f "$stage/publickey.txt" "$root/publickey.txt"
echo "published $platform version $version ($name, $stripped)"
if [ -n "$delta_from" ]; then
    echo "deltas: $(printf '%s' "$delta_files" | wc -l | tr -d ' ') of them${delta_notes}"
fi
if [ "$count" -gt 0 ]; then
    echo "published question bank version $bank_version: $count question files in $root"
fi
