# Sourced by the project's scripts: how they speak, and how they act as root.
# The sourcing script sets `who`, the name its messages start with, first.

say() { printf '%s: %s\n' "$who" "$*"; }
fail() { printf '%s: error: %s\n' "$who" "$*" >&2; exit 1; }

# Whether this can act as root: as root, through sudo without a password (or
# with one given a moment ago), or through sudo asking for it once on the
# terminal. Where it cannot, `no_root` says why, and it is not asked again: a
# refused sudo does not start granting on a second try.
root_ok() {
    if [ "$(id -u)" -eq 0 ] || [ -n "${root_granted:-}" ]; then return 0; fi
    [ -z "${no_root:-}" ] || return 1
    if ! command -v sudo >/dev/null; then
        no_root="there is no sudo here"
    elif sudo -n true 2>/dev/null; then
        root_granted=1
    elif ! { : </dev/tty; } 2>/dev/null; then
        # sudo reads a password from the terminal only.
        no_root="sudo asks for a password, and there is no terminal to ask on"
    elif sudo -v; then
        root_granted=1
    else
        no_root="sudo refused"
    fi
    [ -n "${root_granted:-}" ]
}

# Root acts directly; anyone else goes through sudo, after being told what and why.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"
    elif root_ok; then sudo "$@"
    else fail "need root to run: $*  ($no_root)"; fi
}

# Run as root in a clone that is someone else's (sudo make run, say), a build
# would leave files in it that its owner could not change or remove, and their
# next make would fail on them. Nothing in the clone needs root: the set-up asks
# for it itself to install packages, and make install copies as root what make
# built. So this stops first, and says what to run instead: $1, as the owner.
# $top is the clone.
refuse_root_in_others_clone() {
    [ "$(id -u)" -eq 0 ] || return 0
    local owner
    owner=$(stat -c %u "$top")
    [ "$owner" -ne 0 ] || return 0
    owner=$(id -un "$owner" 2>/dev/null || echo "user $owner")
    printf '%s\n' "$who: error: this clone is $owner's: as root, $1 would leave files in it that $owner could not change." \
        "$who: run it as $owner: $1   (what needs root asks for it through sudo itself)" >&2
    exit 1
}
