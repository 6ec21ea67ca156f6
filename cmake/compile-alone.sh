#!/usr/bin/env bash
# One step of the compile_alone check (cmake/CompileAlone.cmake).
#
#   compile-alone.sh check STAMP UNIT PCH_DIR TIER... -- COMPILER FLAGS...
#     Lists the headers UNIT reaches (its depfile, STAMP.d), then compiles it with -fsyntax-only. The
#     outside headers it reaches anyway are read from the largest precompiled tier whose headers all
#     lie among those: forcing them in first changes nothing for UNIT, while a header it only had
#     through another file of its unit is in no tier it may use, so leaning on that still fails.
#   compile-alone.sh tier PCH_DIR NAME HEADER... -- COMPILER FLAGS...
#     Precompiles the tier NAME (PCH_DIR/NAME.hpp and .gch) and lists the files of its headers
#     (PCH_DIR/NAME.needs), which a unit must reach to use it.
set -euo pipefail

mode="$1"
shift
if [ "$mode" = tier ]; then
  dir="$1" name="$2"
  shift 2
  headers=()
  while [ "$1" != -- ]; do
    headers+=("$1")
    shift
  done
  shift
  mkdir -p "$dir"
  {
    # Math.hpp asks glm for quiet headers before it includes them; the precompiled glm must agree.
    echo "#define GLM_FORCE_SILENT_WARNINGS"
    printf '#include %s\n' "${headers[@]}"
  } >"$dir/$name.hpp"
  : >"$dir/$name.needs"
  for header in "${headers[@]}"; do
    # The first file the preprocessor opens for the header is the header itself.
    echo "#include $header" | "$@" -M -MT x -x c++ - | tr -d '\\' | tr ' ' '\n' |
      awk '!found && $0 != "" && $0 != "x:" && $0 !~ /stdc-predef.h$/ { print; found = 1 }' >>"$dir/$name.needs"
  done
  "$@" -x c++-header "$dir/$name.hpp" -o "$dir/$name.hpp.gch"
  exit 0
fi

stamp="$1" unit="$2" dir="$3"
shift 3
tiers=()
while [ "$1" != -- ]; do
  tiers+=("$1")
  shift
done
shift

"$@" -M -MT "$stamp" -MF "$stamp.d" "$unit"
reached="$(tr -d '\\' <"$stamp.d" | tr ' ' '\n' | grep -v '^$' | sort -u)"
prelude=()
for tier in "${tiers[@]}"; do
  if [ -z "$(sort -u "$dir/$tier.needs" | comm -23 - <(echo "$reached"))" ]; then
    prelude=(-include "$dir/$tier.hpp")
    break
  fi
done
"$@" "${prelude[@]}" -fsyntax-only "$unit"
touch "$stamp"
