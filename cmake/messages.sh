# Sourced by the project's scripts: how they speak, and how they act as root.
# The sourcing script sets `who`, the name its messages start with, first.

say() { printf '%s: %s\n' "$who" "$*"; }
fail() { printf '%s: error: %s\n' "$who" "$*" >&2; exit 1; }

# Root acts directly; anyone else goes through sudo, after being told what and why.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"
    elif command -v sudo >/dev/null; then sudo "$@"
    else fail "need root to run: $*  (install sudo, or run this as root)"; fi
}
