#!/usr/bin/env bash
# The tree as a user gets it: the committed HEAD cloned into a scratch
# folder with nothing beside it (no ../shared), and the same commit from
# `git archive` (no .git either). Each runs the format check, builds its
# release tree and runs its ctest; tests of third-party art skip there,
# saying so. Run by `make test-bare` and so by `make test`.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${JOBS:-$(nproc)}

if [ ! -e "$source_dir/.git" ]; then
  echo "SKIPPED the bare-clone test: $source_dir is no git checkout, so there is no commit to clone"
  exit 0
fi
commit=$(git -C "$source_dir" rev-parse HEAD)
if [ -n "$(git -C "$source_dir" status --porcelain --untracked-files=no)" ]; then
  echo "note: the bare-clone test takes the committed HEAD; changes not committed are not in it"
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/korvex-bare.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
git clone -q --no-checkout "$source_dir" "$scratch/clone/korvex"
git -C "$scratch/clone/korvex" checkout -q --detach "$commit"
mkdir -p "$scratch/archive/korvex"
git -C "$source_dir" archive "$commit" | tar -x -C "$scratch/archive/korvex"

for tree in clone archive; do
  dir=$scratch/$tree/korvex
  log=$scratch/$tree.log
  if [ -e "$dir/../shared" ]; then
    echo "FAILED the bare-clone test: $dir/../shared exists" >&2
    exit 1
  fi
  echo "== the bare $tree of ${commit:0:12}: make test-format test-release (log: $log while it runs)"
  if ! make -C "$dir" --no-print-directory JOBS="$jobs" test-format test-release >"$log" 2>&1; then
    tail -n 80 "$log"
    echo "FAILED the bare-clone test: make test-format test-release in the bare $tree" >&2
    exit 1
  fi
  grep -E 'tests passed' "$log" || true
  # Each test that skipped there, with the reason it gave.
  python3 "$source_dir/tests/skipped/skipped_tests.py" "$dir/build/release/ctest-results.xml" "the bare $tree"
done
echo "== the bare clone and the bare archive pass"
