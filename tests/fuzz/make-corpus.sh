#!/usr/bin/env bash
# Makes the seed corpora of the fuzz targets with kavelor-db: sound tables, memo files and
# indexes as the program writes them, and a few filters.
# usage: make-corpus.sh KAVELOR_DB SOURCE_DIR OUT_DIR
set -euo pipefail
db=$1 src=$2 out=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"/table "$out"/memo "$out"/index "$out"/filter

# The fuzz targets' own table: EXAMEN E1, E2, ... (see FuzzSupport.h), so the index seeds fit it.
numbered() {
    local n=$1 name=$2
    "$db" create "$work/$name.dbf" >/dev/null
    {
        printf 'EXAMEN\tREMARQUES\n'
        for ((i = 1; i <= n; i++)); do printf 'E%d\t%s\n' "$i" "$( ((i % 7 == 0)) && printf 'memo %d %0*d' "$i" $((i * 5)) 0)"; done
    } >"$work/$name.tsv"
    if ((n > 0)); then "$db" import "$work/$name.dbf" "$work/$name.tsv" >/dev/null; else "$db" append "$work/$name.dbf" EXAMEN=E1 >/dev/null; fi
}
numbered 40 n40
numbered 5 n5
numbered 0 n1
"$db" create "$work/ref.dbf" >/dev/null
"$db" import "$work/ref.dbf" "$src/data/biochimie.tsv" >/dev/null
"$db" edit "$work/ref.dbf" 2 "REMARQUES=$(head -c 3000 /dev/zero | tr '\0' 'x')" >/dev/null
"$db" delete "$work/ref.dbf" 3 >/dev/null

for t in n40 n5 n1 ref; do
    cp "$work/$t.dbf" "$out/table/$t.dbf"
    cp "$work/$t.dbt" "$out/memo/$t.dbt"
    [ -f "$work/$t.mdx" ] && cp "$work/$t.mdx" "$out/index/$t.mdx"
done
# Filters: one option byte (1 case-insensitive, 2 no partial match), then the text.
i=0
while IFS= read -r line; do
    printf '\003%s' "$line" >"$out/filter/f$((i++))"
done <<'FILTERS'
ORIGINE ='Hématologie'
EXAMEN = 'Glu' .AND. .NOT. DELETED()
UPPER(EXAMEN) >= 'G' .OR. ORIGINE <> ''
SUBSTR(EXAMEN, 2, 3) + TRIM(ORIGINE) = 'luc'
LEFT(EXAMEN, 3) $ 'Glucose' .AND. RECNO() > 1
VAL('12') + 3 * 4 - 2 / 1 > 10
DTOS(DATE()) <> '' .AND. STR(12.5, 6, 2) = ' 12.50'
FILTERS
echo "corpus in $out"
