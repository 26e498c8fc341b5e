#!/usr/bin/env bash
# Checks that dependencies point down only: each source folder includes headers of its own layer
# and the layers below it, and the core includes no Qt or SoQt header.
set -euo pipefail
cd "$(dirname "$0")/.."

core="model growth runs render/scene"
# folder: the folders whose headers it may include (besides its own).
allowed=(
  "model:"
  "growth:model"
  "runs:model growth"
  "render/scene:model growth runs"
  "render:$core"
  "compose:$core render"
  "platform:$core render compose"
  "dialogs:$core render compose platform"
  "app:$core render compose platform dialogs"
  "cli:$core render compose"
)

status=0
for rule in "${allowed[@]}"; do
  folder="${rule%%:*}"
  permitted=" $folder ${rule#*:} "
  [ -d "src/$folder" ] || continue
  # render/scene is a layer of its own inside render/.
  prune=()
  [ "$folder" = render ] && prune=(-path src/render/scene -prune -o)
  while IFS= read -r line; do
    included="${line#*#include \"}"
    included="${included%%\"*}"
    case "$included" in
      render/scene/*) layer=render/scene ;;
      */*) layer="${included%%/*}" ;;
      *) continue ;;
    esac
    if [[ "$permitted" != *" $layer "* ]]; then
      echo "$line: $folder may not include $layer"
      status=1
    fi
  done < <(find "src/$folder" "${prune[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
           xargs -0 grep -HnE '^\s*#\s*include\s*"' || true)
done

for folder in $core; do
  if grep -rnE '#include\s*[<"](Q[A-Za-z]*|Inventor/Qt/|SoQt)' "src/$folder"; then
    echo "the core folder src/$folder must not depend on Qt"
    status=1
  fi
done
exit $status
