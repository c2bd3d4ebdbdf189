#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program with the given files.
set -euo pipefail

# The arguments as `arguments`, each file made absolute against the folder the user stands in,
# since the program starts from the repository's folder. Options begin with "-"; "--" ends them.
resolve_arguments() {
  arguments=()
  local options=1 argument
  for argument in "$@"; do
    if ((options)) && [[ $argument == -- ]]; then
      options=0
    elif ((options)) && [[ $argument == -* ]]; then
      :
    elif [[ -n $argument && $argument != /* ]]; then
      argument=$PWD/$argument
    fi
    arguments+=("$argument")
  done
}

main() {
  resolve_arguments "$@"
  cd "$(dirname "$0")"

  ./scripts/install-deps.sh
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$(nproc)"

  program=build/default/app/ryndesk
  if [[ ! -x "$program" ]]; then
    echo "Ryndesk: the build did not produce $program." >&2
    exit 1
  fi
  export GDK_BACKEND=x11
  exec "$program" "${arguments[@]}"
}

# Sourced, it only defines the functions (the tests call them).
if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  main "$@"
fi
