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

# apt-get update takes half a minute, and one make target may run several set-ups:
# the package lists are refreshed once they are an hour old or an install fails.
apt_update() {
    as_root apt-get -o DPkg::Lock::Timeout=600 update -q || fail "apt-get update failed; check the network and /etc/apt/sources"
}
# Whether a package is installed: NAME:ARCH for that architecture, a plain NAME for
# the machine's own (or Architecture: all). dpkg-query alone would take the AArch64
# build's libx11-dev:arm64 for the machine's libx11-dev where only that is there.
installed() {
    local arch=${1#*:}
    [ "$arch" = "$1" ] && arch=$(dpkg --print-architecture 2>/dev/null)
    dpkg-query -W -f='${Status} ${Architecture}\n' "${1%%:*}" 2>/dev/null | grep -qx "install ok installed \($arch\|all\)"
}
need_packages() {
    local missing=()
    for p in "$@"; do
        installed "$p" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    command -v apt-get >/dev/null || fail "no apt-get here; install by hand: ${missing[*]}${by_hand_too:+ ($by_hand_too)}"
    say "installing Debian packages: ${missing[*]}"
    local install=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -q
                   --no-install-recommends "${missing[@]}")
    if [ -z "$(find /var/lib/apt/lists -maxdepth 1 -name '*_Packages*' -mmin -60 2>/dev/null | head -n 1)" ]; then
        apt_update
    elif as_root "${install[@]}"; then
        return 0
    else
        say "installing failed on package lists up to an hour old: refreshing them and trying again"
        apt_update
    fi
    as_root "${install[@]}" || fail "could not install: ${missing[*]}; install them by hand and run again"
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
