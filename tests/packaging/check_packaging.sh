#!/usr/bin/env bash
# The desktop entry and the MIME types as the desktop's own tools read them: the entry passes
# desktop-file-validate, the MIME package builds a database, and files are recognised by name and
# (for the formats with a magic) by content alone.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

desktop-file-validate "$source_dir/packaging/desktop/ryndesk.desktop"
grep -qx 'Exec=ryndesk --reuse %F' "$source_dir/packaging/desktop/ryndesk.desktop"
xmllint --noout "$source_dir/packaging/mime/ryndesk.xml"

mkdir -p "$work/mime/packages"
cp "$source_dir/packaging/mime/ryndesk.xml" "$work/mime/packages/"
export XDG_DATA_HOME=$work XDG_DATA_DIRS=$work:/usr/share
update-mime-database "$work/mime"

# Every type the desktop entry opens is declared.
for type in $(sed -n 's/^MimeType=//p' "$source_dir/packaging/desktop/ryndesk.desktop" | tr ';' ' '); do
  [[ -f "$work/mime/application/${type#application/}.xml" ]] || { echo "undeclared: $type"; exit 1; }
done

type_of() { gio info -a standard::content-type "$1" | sed -n 's/.*standard::content-type: //p'; }
expect() {
  local got
  got=$(type_of "$1")
  [[ "$got" == "$2" ]] || { echo "$1: $got, expected $2"; exit 1; }
}
printf 'L-LE\x04\x02' > "$work/run1.wnlog"; expect "$work/run1.wnlog" application/x-ryndesk-wnlog
printf 'L-LE\x04\x02' > "$work/little"; expect "$work/little" application/x-ryndesk-wnlog
printf 'EL-L\x00\x00\x02\x04' > "$work/big"; expect "$work/big" application/x-ryndesk-wnlog
{ head -c 36 /dev/zero; printf 'ULVO COMPOUND FILE v01.00\0'; head -c 64 /dev/zero; } > "$work/kpo-content"
expect "$work/kpo-content" application/x-ryndesk-kpo
printf '<?xml version="1.0"?><project/>' > "$work/a.rynp"; expect "$work/a.rynp" application/x-ryndesk-project
printf '<?xml version="1.0"?><project/>' > "$work/a.rynt"; expect "$work/a.rynt" application/x-ryndesk-template
printf 'BRINDLE v1.00 file\x1a' > "$work/b.ulvolog"; expect "$work/b.ulvolog" application/x-ryndesk-ulvolog
printf 'BRINDLE v1.00 file\x1a' > "$work/c.vmf"; expect "$work/c.vmf" application/x-ryndesk-vmf
echo "packaging checks passed"
