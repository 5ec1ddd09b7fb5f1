#!/bin/sh
# The publisher's deltas: three releases published one after the other into one server folder,
# the later ones with deltas from the earlier programs found there and from a file. The delta
# list must verify, name the release and each delta with its size, hash and the hash of the
# program it applies to, and every delta must give the published program back byte for byte
# within the window the trainer allows (--long=27). The release statement keeps the lines every
# trainer reads.
# Usage: sh publish_delta_test.sh SOURCE_DIR
set -eu
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
fail() { echo "FAIL: $*" >&2; exit 1; }

cd "$work"
mkdir q
printf 'one\r\n' > q/1.lrn
# Three builds of one small program that differ in one string, with debug information.
for v in 1000 1001 1002; do
    printf '#include <stdio.h>\nint main(void) { puts("Tarvik Vuzurira V %s"); return 0; }\n' \
        $v > p$v.c
    cc -g -O1 -o p$v p$v.c
done
cp p1000 unpublished-old
printf 'int main(void) { return 1; }\n' > other.c
cc -g -o other other.c

sh "$src/scripts/make-update-key.sh" key.pem > /dev/null
openssl pkey -in key.pem -pubout > pub.pem
verify() {
    openssl pkeyutl -verify -pubin -inkey pub.pem -rawin -in "$1" -sigfile "$1.sig" > /dev/null ||
        fail "signature of $1"
}
publish() { sh "$src/scripts/publish-update.sh" --platform linux-x86_64 "$@"; }
u=srv/public_html/updates
name() { echo "TarvirUvevavaz$1-linux-x86_64"; }
sha() { sha256sum "$1" | cut -d' ' -f1; }
size() { wc -c < "$1" | tr -d ' '; }

publish srv 1000 p1000 key.pem q > /dev/null
[ ! -e "$u/$(name 1000).deltas" ] || fail "a delta list without deltas"
publish --delta-from "$u" srv 1001 p1001 key.pem q > out1001.txt
publish --delta-from "$u" --delta-from other srv 1002 p1002 key.pem q > out1002.txt
grep -q 'deltas: 3 of them' out1002.txt || fail "deltas of 1002: $(cat out1002.txt)"

# check_release V OLD...: the list of release V names exactly the deltas from the given
# published programs, and each applies.
check_release() {
    v=$1
    shift
    exe=$u/$(name "$v").exe
    list=$u/$(name "$v").deltas
    verify "$list"
    head -n 4 "$list" > head.txt
    printf 'product=TarvirUvevavaz\nplatform=linux-x86_64\nversion=%s\nsha256=%s\n' "$v" \
        "$(sha "$exe")" | cmp -s - head.txt || fail "head of the delta list of $v: $(cat "$list")"
    [ "$(grep -c '^delta=' "$list")" -eq $# ] || fail "deltas of $v: $(cat "$list")"
    [ "$(wc -l < "$list")" -eq $(($# + 4)) ] || fail "other lines in the list of $v"
    for old in "$@"; do
        from=$(sha "$old")
        line=$(grep "^delta=$from " "$list") || fail "no delta of $v from $old"
        d=$u/$(name "$v")-from-$(printf '%s' "$from" | cut -c1-16).zst
        [ -f "$d" ] || fail "no delta file $d"
        [ "$line" = "delta=$from $(size "$d") $(sha "$d")" ] || fail "delta line $line"
        [ "$(size "$d")" -lt "$(size "$exe")" ] || fail "a delta no smaller than the program"
        zstd -q -d -f --long=27 --patch-from="$old" "$d" -o applied ||
            fail "the delta from $old does not apply within the trainer's window"
        cmp -s applied "$exe" || fail "the delta from $old does not give $v back"
    done
}
check_release 1001 "$u/$(name 1000).exe"
check_release 1002 "$u/$(name 1001).exe" "$u/$(name 1000).exe" other

# What every trainer reads stays as it was: the release statement of seven known lines.
rel=$u/$(name 1002).release
verify "$rel"
[ "$(cut -d= -f1 "$rel" | tr '\n' ' ')" = "product platform version file size sha256 date " ] ||
    fail "release statement: $(cat "$rel")"
# The program published is stripped, and the deltas lead to that program.
readelf -S "$u/$(name 1002).exe" | grep -q debug_info && fail "debug information published"

# Publishing again without deltas leaves no list naming another program.
publish srv 1002 p1002 key.pem q --platform linux-x86_64 > /dev/null 2>&1 &&
    fail "options after the arguments were taken"
publish srv 1002 p1002 key.pem q > /dev/null
[ ! -e "$u/$(name 1002).deltas" ] || fail "a stale delta list stayed"

# The bank statement: five banks published one after the other. Each publication keeps the
# statements before it in history/ (the three of the highest versions) and offers a delta from
# each of them that gives the new statement back; no delta of an earlier publication stays.
qs=srvb/public_html/questions
for b in 1 2 3 4 5; do
    printf 'question %s\r\n' $b > q/$b.lrn
    publish --bank-version 10$b srvb 1002 p1002 key.pem q > /dev/null
    verify $qs/questions.release
    kept=$(ls $qs/history | tr '\n' ' ')
    case $b in
        1) want= ;;
        2) want="questions.release.101 " ;;
        3) want="questions.release.101 questions.release.102 " ;;
        4) want="questions.release.101 questions.release.102 questions.release.103 " ;;
        5) want="questions.release.102 questions.release.103 questions.release.104 " ;;
    esac
    [ "$kept" = "$want" ] || fail "history after bank $b: $kept"
    [ "$(ls $qs | grep -c '\.zst$')" -eq "$(ls $qs/history | wc -l)" ] ||
        fail "statement deltas after bank $b: $(ls $qs)"
    for old in $qs/history/*; do
        [ -f "$old" ] || continue
        d=$qs/questions.release.from-$(sha "$old" | cut -c1-16).zst
        zstd -q -d -f --patch-from="$old" "$d" -o applied || fail "statement delta from $old"
        cmp -s applied $qs/questions.release || fail "statement delta from $old gives another"
    done
done

# Refused: an earlier program of the other platform (nothing published), a name not there.
printf 'MZ not an ELF' > win.exe
rm -rf srv2
publish --delta-from win.exe srv2 1002 p1002 key.pem q 2>/dev/null &&
    fail "a delta from a Windows program was made for Linux"
[ -z "$(find srv2 -type f 2>/dev/null)" ] || fail "a failed publication left files"
publish --delta-from nowhere srv2 1002 p1002 key.pem q 2>/dev/null &&
    fail "a missing earlier program was passed over"
# The program itself as its own earlier program: no delta.
publish --delta-from "$u/$(name 1002).exe" srv 1002 p1002 key.pem q > out.txt
grep -q 'deltas: 0 of them' out.txt || fail "a delta from the program itself: $(cat out.txt)"
# Windows: the program an installer put in place (stripped by windows.sh) is published byte for
# byte, so deltas from it match the trainers it installed.
if command -v x86_64-w64-mingw32-gcc >/dev/null 2>&1; then
    x86_64-w64-mingw32-gcc -g -o installed.exe p1001.c
    x86_64-w64-mingw32-strip installed.exe
    sleep 1 # a strip that writes the time would now write another one
    sh "$src/scripts/publish-update.sh" srv 1001 installed.exe key.pem q > /dev/null
    cmp -s installed.exe "$u/TarvirUvevavaz1001.exe" ||
        fail "the installed Windows program changed on publishing"
fi
echo "ok"
