#!/usr/bin/env bash
# Nothing may depend on where the checkout and the build lie, nor on who
# runs the tests. The checkout's files (as they are, uncommitted changes
# included) are copied into a folder under /tmp whose name holds a space;
# run as root, that copy belongs to an unprivileged user, who runs the rest.
# There it is configured as scripts/build.sh does, and a few tests run from
# it: the Wayland session tests (their private /tmp hides the copy), a real-X
# test and the widget tests of the tray menu (an empty home); root then runs
# the session tests there once more (its own way into the session). Compiling
# everything again would take minutes: the programs this build made are
# copied into the copy's build folder, at the places the new one gives them.
# Usage: test_clone.sh SOURCE_DIR BUILD_DIR PROGRAM...
set -u

source_dir=${1:?usage: test_clone.sh SOURCE_DIR BUILD_DIR PROGRAM...}
build_dir=${2:?usage: test_clone.sh SOURCE_DIR BUILD_DIR PROGRAM...}
shift 2

for tool in cmake ctest ninja; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d "/tmp/mirvane clone.XXXXXX")
cleanup() { rm -rf "$work"; }
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
fail() {
    echo "FAIL: $*"
    [[ -s $work/run.log ]] && { echo "--- run.log"; tail -n 80 "$work/run.log"; }
    exit 1
}

clone="$work/mirvane checkout"
mkdir "$clone" || fail "no folder for the copy"
# A git checkout gives its tracked and new files that are there (a deleted
# one is left out); other sources are copied but for their build folders.
source_files() {
    if command -v git >/dev/null && git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$source_dir" ls-files -z --cached --others --exclude-standard \
            | while IFS= read -r -d '' f; do [[ -e $source_dir/$f ]] && printf '%s\0' "$f"; done
    else
        (cd "$source_dir" && find . -mindepth 1 -maxdepth 1 ! -name 'build*' ! -name out -print0)
    fi
}
source_files | tar -C "$source_dir" --null -T - -cf - | tar -C "$clone" -xf - \
    || fail "the checkout could not be copied"

# The programs, where the copy's build will look for them.
mkdir -p "$clone/build"
for program in "$@"; do
    relative=${program#"$build_dir"/}
    [[ $relative != "$program" ]] || fail "$program is not in $build_dir"
    mkdir -p "$clone/build/$(dirname "$relative")" && cp -p "$program" "$clone/build/$relative" \
        || fail "$program could not be copied"
done

# Run as root: the copy and the run belong to the Wayland tests' user.
as_user=()
if (( EUID == 0 )); then
    for tool in runuser useradd; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
    done
    user=mirvane-test
    id -u "$user" >/dev/null 2>&1 \
        || useradd --system --create-home --home-dir "/var/lib/$user" --shell /bin/bash "$user" \
        || fail "could not create the user $user"
    chown -R "$user" "$work" || fail "the copy could not be given to $user"
    as_user=(runuser -u "$user" --)
fi

# run_in_copy TESTS [COMMAND...]: configures the copy (once) and runs the
# tests matching TESTS there, as COMMAND's user.
run_in_copy() {
    local tests=$1
    shift
    "$@" bash -c '
        set -e
        unset CMAKE_CXX_COMPILER_LAUNCHER CCACHE_DIR CCACHE_BASEDIR
        cd "$1"
        [[ -f build/CTestTestfile.cmake ]] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
        cd build
        ctest --output-on-failure --timeout 120 -j2 -R "$2"
    ' copy "$clone" "$tests" >"$work/run.log" 2>&1 || fail "the tests failed in the copy${*:+ (as $3)}"
    grep -q "100% tests passed" "$work/run.log" || fail "not every test passed in the copy"
    grep -E "^ *[0-9]+/[0-9]+ Test" "$work/run.log" | sed 's/^.*Test *#[0-9]*: //; s/ \.\.*/:/; s/ *[0-9.]* sec$//' \
        | tr -s ' ' | paste -sd ';' -
}

session_tests='wayland_session|wayland_hot_key'
summary=$(run_in_copy "^($session_tests|x11_command_line|FormTest\.(OptionsConfigurationAndHelp|InstalledCopyKeepsItsSettingsInTheUserFolder))$" \
          "${as_user[@]}") || { echo "$summary"; exit 1; }
echo "in $clone${as_user:+ as ${as_user[2]}}: $summary"
# Root's own run: its session gets a /tmp of its own, over the copy.
if (( EUID == 0 )); then
    summary=$(run_in_copy "^($session_tests)$") || { echo "$summary"; exit 1; }
    echo "in $clone as root: $summary"
fi
echo "PASS"
