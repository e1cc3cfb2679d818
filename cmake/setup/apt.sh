# Sourced by the set-up scripts: Debian packages installed when missing, and the
# Debian mirror this machine uses. The sourcing script sets `who` (the name its
# messages start with) first, and may set `by_hand_too` to what a person must
# install besides, where apt is missing.
. "$(dirname "${BASH_SOURCE[0]}")/../messages.sh"

# The Debian packages of a set-up (cmake/setup/packages.txt), its @-references
# followed, on this machine's Debian release.
packages_for() {
    local release
    release=$(. /etc/os-release 2>/dev/null && echo "${VERSION_ID:-}")
    awk -v want="$1" -v release="$release" '
        /^[a-z0-9-]+:/ { name = substr($1, 1, length($1) - 1)
                         for (i = 2; i <= NF && $i != "#"; i++) list[name] = list[name] " " $i }
        function expand(name, arch,    n, words, i, w, ref, at) {
            if (!(name in list)) { print "packages.txt has no set-up " name > "/dev/stderr"; exit 1 }
            n = split(list[name], words, " ")
            for (i = 1; i <= n; i++) {
                w = words[i]
                if (w ~ /^@/) {
                    ref = substr(w, 2); at = index(ref, ":")
                    if (at) expand(substr(ref, 1, at - 1), substr(ref, at)); else expand(ref, arch)
                    continue
                }
                if (index(w, "/")) w = release == "12" ? substr(w, 1, index(w, "/") - 1) : substr(w, index(w, "/") + 1)
                if (!seen[w arch]++) printf "%s%s\n", w, arch
            }
        }
        END { expand(want, "") }' "$top/cmake/setup/packages.txt"
}

# Installs what is missing of a set-up's packages.
need_packages_of() {
    local packages
    mapfile -t packages < <(packages_for "$1")
    [ ${#packages[@]} -gt 0 ] || fail "no packages for the set-up '$1' in cmake/setup/packages.txt"
    need_packages "${packages[@]}"
}

# The same file as docs/platforms.md shows it: a row a need.
packages_table() {
    echo "| Set-up | Debian packages | For |"
    echo "|---|---|---|"
    awk '/^[a-z0-9-]+:/ {
        refs = ""; names = ""
        for (i = 2; i <= NF && $i != "#"; i++)
            if ($i ~ /^@/) refs = refs (refs == "" ? "" : ", ") "`" substr($i, 2) "`"
            else names = names (names == "" ? "" : " ") $i
        why = $0; sub(/^[^#]*# /, "", why)
        printf "| `%s` | %s%s%s | %s |\n", substr($1, 1, length($1) - 1), refs == "" ? "" : "all of " refs (names == "" ? "" : "; "),
               names == "" ? "" : "`", names (names == "" ? "" : "`"), why
    }' "$top/cmake/setup/packages.txt"
}

# How long a set-up waits for another apt to finish (a second set-up, a fresh
# desktop's own upgrades), in seconds.
apt_wait=${QUORVANE_APT_WAIT:-600}

# apt-get as root. Where another apt holds dpkg's lock or the package lists'
# (-o DPkg::Lock::Timeout covers dpkg's alone, and apt-get update not at all),
# it waits, saying so once, and tries again until apt_wait has passed. apt
# speaks English here, so that a lock another holds is told from one that cannot
# be opened at all.
apt_get() {
    local err status held start=$SECONDS told=
    root_ok || fail "need root to run apt-get $*  ($no_root)"
    while :; do
        status=0
        # apt's errors are kept to be read; what it prints on the way goes through.
        { err=$(as_root env DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 apt-get -o DPkg::Lock::Timeout=0 "$@" \
            2>&1 1>&3) || status=$?; } 3>&1
        held=
        [ $status -eq 0 ] ||
            held=$(grep -m 1 -E '^E: (Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock)' <<<"$err") ||
            held=
        if [ -n "$held" ] && [ $((SECONDS - start)) -lt "$apt_wait" ]; then
            [ -n "$told" ] || say "apt is busy (${held#E: }): waiting for it, up to $apt_wait s"
            told=1
            sleep 2
            continue
        fi
        [ -z "$err" ] || printf '%s\n' "$err" >&2
        [ -z "$held" ] || fail "apt was still busy after $apt_wait s (${held#E: }); run make again once it is done"
        return $status
    done
}

# apt-get update takes half a minute, and one make target may run several set-ups:
# the package lists are refreshed once they are an hour old or an install fails.
apt_update() {
    apt_get update -q || fail "apt-get update failed; check the network and /etc/apt/sources"
}
lists_fresh() {
    local lists=/var/lib/apt/lists/
    eval "$(apt-config shell lists Dir::State::lists/d 2>/dev/null)"
    [ -n "$(find "$lists" -maxdepth 1 -name '*_Packages*' -mmin -60 2>/dev/null | head -n 1)" ]
}
# Whether a package is installed: NAME:ARCH for that architecture, a plain NAME for
# the machine's own (or Architecture: all). dpkg-query alone would take the AArch64
# build's libx11-dev:arm64 for the machine's libx11-dev where only that is there.
installed() {
    local arch=${1#*:}
    [ "$arch" = "$1" ] && arch=$(dpkg --print-architecture 2>/dev/null)
    dpkg-query -W -f='${Status} ${Architecture}\n' "${1%%:*}" 2>/dev/null | grep -qx "install ok installed \($arch\|all\)"
}
# Where root is out of reach, the one command that installs what is missing, for
# someone who can act as root; nothing is tried.
cannot_install() {
    local command="apt-get install --no-install-recommends $*"
    command -v sudo >/dev/null && command="sudo $command"
    printf '%s: error: cannot act as root (%s), so nothing was installed. As root, this installs what is missing; then run make again:\n    %s\n' \
        "$who" "$no_root" "$command" >&2
    exit 1
}
need_packages() {
    local missing=()
    for p in "$@"; do
        installed "$p" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    command -v apt-get >/dev/null || fail "no apt-get here; install by hand: ${missing[*]}${by_hand_too:+ ($by_hand_too)}"
    say "installing Debian packages: ${missing[*]}"
    # Root first, once: a refusal is no fault of apt's, and neither fresher
    # package lists nor a second prompt would mend it.
    root_ok || cannot_install "${missing[@]}"
    local install=(install -y -q --no-install-recommends "${missing[@]}")
    if ! lists_fresh; then
        apt_update
    elif apt_get "${install[@]}"; then
        return 0
    else
        say "installing failed on package lists up to an hour old: refreshing them and trying again"
        apt_update
    fi
    apt_get "${install[@]}" || fail "could not install: ${missing[*]}; install them by hand and run again"
}

# The Debian mirror this machine's apt sources name (deb822 .sources files or
# one-line .list files); with `security`, the mirror of its security suite.
# Prints nothing where there is none.
debian_mirror() {
    local want=${1:-main}
    { cat /etc/apt/sources.list.d/*.sources 2>/dev/null
      echo
      sed -n 's/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]\+\)[[:space:]]\+\([^[:space:]]\+\).*/URIs: \2\nSuites: \3\n/p' \
          /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null
    } | awk -v want="$want" '
        /^URIs:/   { uri = $2 }
        /^Suites:/ { for (i = 2; i <= NF; i++)
                         if ((want == "security") == ($i ~ /-security$/) && uri ~ /debian(-security)?\/?$/) { print uri; exit } }
        /^$/       { uri = "" }' || true
}

# node and the project's node modules (package.json, fixed by package-lock.json):
# puppeteer-core for the browser tests, clang-format for make format. Installed
# with npm ci when the lockfile is newer than what is installed.
need_node_modules() {
    # NodeSource's nodejs carries npm; Debian's has it as a package of its own.
    command -v node >/dev/null && command -v npm >/dev/null || need_packages_of node
    if [ ! -f "$top/node_modules/.package-lock.json" ] ||
        [ "$top/package-lock.json" -nt "$top/node_modules/.package-lock.json" ]; then
        say "installing the node modules of package-lock.json (npm ci)"
        (cd "$top" && npm ci --no-audit --no-fund --loglevel=error) || fail "npm ci failed"
    fi
}
