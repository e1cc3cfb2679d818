# Quorvane's make targets. `make help` lists every one with what it does: the
# line after `##` on each target's rule is its description.
# Every build folder is configured from a preset of CMakePresets.json, the one
# description of each build (flags, compilers, toolchains, where SDL3 is).
BUILD := build
JOBS := $(shell nproc 2>/dev/null || echo 2)
PREFIX := $(CURDIR)/.deps/sdl3
# CMake's generated Makefiles run under this make's, where every level would say
# which folder it enters and leaves: half of what a build prints.
MAKEFLAGS += --no-print-directory

# Before any target writes in the clone: as root in another user's clone make
# stops, and says what to run instead (cmake/own-clone.sh).
ifeq ($(MAKELEVEL),0)
ifneq ($(shell bash cmake/own-clone.sh $(MAKECMDGOALS) >&2 || echo stop),)
$(error stopped before writing anything)
endif
endif

.PHONY: all help build configure run test setup-run setup-test clean screenshot format format-check

all: build  ## the same as make build

help:  ## list every target with what it does
	@awk -F':.*## ' '/^[a-z][a-z0-9-]*:.*## / { printf "  make %-16s %s\n", $$1, $$2 }' $(MAKEFILE_LIST)
	@printf '  make %-16s %s\n' cross-test-TARGET 'one target of make cross-test alone: $(CROSS_TARGETS)'

setup-run:  ## install what building and running need (cmake/setup/native.sh run)
	@bash cmake/setup/native.sh run

setup-test:  ## install what the tests need as well
	@bash cmake/setup/native.sh test

# Configured every time (quick once cached), so tests appear once their
# dependencies have been installed by `make test`.
# REQUIRE_TESTS=ON (make test) makes a missing GoogleTest stop the configuring.
configure:  ## configure build/ (done by the targets that build there)
	@cmake --preset native -B $(BUILD) -DQUORVANE_REQUIRE_TESTS=$(or $(REQUIRE_TESTS),OFF) >/dev/null

build: setup-run  ## set up as needed and build into build/ (the program is build/quorvane, and what make install copies)
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) -j $(JOBS) --target all icons

run: build  ## set up as needed, build, and run the demo
	@bash tools/run/run-demo.sh $(BUILD)/quorvane

test: setup-test  ## set up as needed, build, and run every test
	@$(MAKE) --no-print-directory configure REQUIRE_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

clean:  ## remove build/
	rm -rf $(BUILD)

# clang-format 19 compiled to WebAssembly, from package-lock.json (the same on every
# machine), with .clang-format, over every C and C++ file in the repository.
format:  ## reformat every C and C++ file with the project's clang-format (npm, package-lock.json)
	@bash cmake/format.sh apply

format-check:  ## list the C and C++ files that differ from .clang-format; fail if any
	@bash cmake/format.sh check

# make verify-trig: roundedSin and roundedCos against correctly rounded results
# for every float bit pattern (a few minutes on two cores). See docs/sine-and-cosine.md.
.PHONY: verify-trig
verify-trig: setup-run  ## check the sine and cosine against MPFR for all 2^32 floats (PART=k/n for a share)
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) --target verify-trig -j $(JOBS)
	$(BUILD)/tools/verify-trig $(if $(PART),--part $(PART))

# make test-clang: the same build and every test with Clang, in build-clang/.
CLANG_BUILD := build-clang
.PHONY: test-clang setup-clang
setup-clang:  ## install what make test-clang needs
	@bash cmake/setup/native.sh clang

test-clang: setup-clang  ## build and run every test with Clang (the release's default), in build-clang/
	@cmake --preset clang -B $(CLANG_BUILD) >/dev/null
	cmake --build $(CLANG_BUILD) -j $(JOBS)
	cd $(CLANG_BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

# make check: every test again with AddressSanitizer and UndefinedBehaviorSanitizer,
# in build-asan/. make check COMPILER=clang builds it with Clang instead, in
# build-asan-clang/: CI does, so that one build checks both the sanitizers and
# Clang's arithmetic (make test-clang's frames). See docs/reliability.md.
ASAN_BUILD := build-asan$(if $(filter clang,$(COMPILER)),-clang)
.PHONY: check
check: $(if $(filter clang,$(COMPILER)),setup-clang,setup-test)  ## every test again under the address and undefined-behaviour sanitizers, in build-asan/ (COMPILER=clang: with Clang)
	@cmake --preset asan$(if $(filter clang,$(COMPILER)),-clang) -B $(ASAN_BUILD) >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

# make cross-test: each target in build-<target>/ with its own SDL3 (cmake/setup/cross.sh),
# its tests run under the target's emulator: qemu-user, or wine64 through
# cmake/toolchains/wine-run.sh. Under qemu the fill and rounding comparisons take
# minutes each (tests/CMakeLists.txt labels them slow there), so the qemu targets
# take turns at their slow tests, two a day by the day of the year, while Windows
# runs all of its own every time. CROSS_SLOW names the targets that run their slow
# tests; make cross-test-all runs every test on every target.
# CI's hour holds a share of them a day, make cross-test-today: Windows, AArch64
# (whose SDL3 make dist builds anyway) and the day's two qemu targets, whole, so
# that each of the ten runs every test once in five days. A day's two are the
# k-th of the first half of the presets' qemu targets and the k-th of the second,
# and the presets are in the order that pairs a slow target with a quick one:
# armel's slow tests, the longest, with AArch64's, whose build runs every day.
CROSS_TARGETS := $(shell sed -n 's/.*"name": "cross-\([a-z0-9_]*\)".*/\1/p' CMakePresets.json)
QEMU_TARGETS := $(filter-out mingw,$(CROSS_TARGETS))
QEMU_HALF := $(shell echo $$(( ($(words $(QEMU_TARGETS)) + 1) / 2 )))
TODAYS_QEMU := $(foreach i,$(shell k=$$(( $$(date +%-j) % $(QEMU_HALF) )); echo $$((k + 1)) $$((k + 1 + $(QEMU_HALF)))),$(word $(i),$(QEMU_TARGETS)))
CROSS_SLOW := mingw $(TODAYS_QEMU)
CROSS_TODAY := $(sort mingw aarch64 $(TODAYS_QEMU))
.PHONY: cross-test cross-test-all cross-test-today $(CROSS_TARGETS:%=cross-test-%)
cross-test: $(CROSS_TARGETS:%=cross-test-%)  ## cross-build for every other platform and run its tests under its emulator (the slow ones on qemu two targets a day)
cross-test-all:  ## make cross-test with every test on every target
	@$(MAKE) --no-print-directory cross-test CROSS_SLOW="$(CROSS_TARGETS)"
cross-test-today: $(CROSS_TODAY:%=cross-test-%)  ## CI's share of make cross-test: Windows, AArch64 and the day's two qemu targets
$(CROSS_TARGETS:%=cross-test-%): cross-test-%:
	@JOBS=$(JOBS) bash cmake/setup/cross.sh $*
	@cmake --preset cross-$* >/dev/null
	cmake --build build-$* -j $(JOBS)
	@$(if $(filter $*,$(CROSS_SLOW)),true,echo "$*: slow tests not in today's turn (make cross-test-all runs them)")
	cd build-$* && ctest --output-on-failure --no-tests=error -j $(JOBS) $(if $(filter $*,$(CROSS_SLOW)),,-LE slow)

# The README's commands, each run as written and its result looked at (tests/readme/run.sh).
.PHONY: readme-test
readme-test:  ## run every command of the README as written and look at each result as a person would
	@bash tests/readme/run.sh

# A newcomer on Debian 13: a fresh root made with debootstrap (tools/debian13/),
# HEAD cloned into it by an ordinary user with sudo, make run without a display,
# then make test, as the user, judged (their logs, /tmp, the clone's owner).
.PHONY: test-debian13
test-debian13:  ## the quick start as an ordinary user with sudo in a fresh Debian 13 root (needs root: debootstrap, chroot)
	@bash tools/debian13/root.sh test

# The frame tests' reference: hashes and frames painted by this build, which must
# be the reference build (GCC on x86-64), into tests/fixtures/.
.PHONY: record-frames
record-frames: setup-test  ## take the frame tests' reference hashes and frames anew from this build (GCC on x86-64)
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) -j $(JOBS) --target unit_tests
	QUORVANE_RECORD_FRAMES=$(CURDIR)/tests/fixtures $(BUILD)/tests/unit_tests --gtest_filter='FramesRecord.*'

# The README's picture, taken from the running demo in a virtual X server.
screenshot: build  ## take docs/screenshot.png from the running demo in a virtual X server
	@DISPLAY= WAYLAND_DISPLAY= SECONDS_TO_RUN=8 SHOT=$(CURDIR)/docs/screenshot.png bash tools/run/run-demo.sh $(BUILD)/quorvane

# The README's moving picture, docs/loop.png: frames the real program presents
# headless, recorded through the test probe (tools/gen/record-loop.sh).
.PHONY: loop figure
loop: setup-test  ## record the README's moving picture, docs/loop.png, from the real program
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) -j $(JOBS) --target quorvane probe make-loop
	@bash tools/gen/record-loop.sh $(BUILD) $(CURDIR)/docs/loop.png

# The figure of docs/design.md, docs/frame.png, drawn with the program's painters.
figure: setup-run  ## draw docs/design.md's figure, docs/frame.png, with the program's painters
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) -j $(JOBS) --target frame-figure
	$(BUILD)/tools/frame-figure $(CURDIR)/docs/frame.png

# Benchmarks: their own Release build, the shipped flags, no tests. See docs/performance.md.
BENCH_BUILD := build-bench
.PHONY: bench setup-bench
setup-bench:  ## install what make bench needs
	@bash cmake/setup/native.sh bench

bench: setup-bench  ## build into build-bench/ and run the benchmarks (docs/performance.md)
	@cmake --preset bench -B $(BENCH_BUILD) >/dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@bash bench/run.sh $(BENCH_BUILD)

# The browser build (cmake/setup/web.sh, cmake/web.cmake): compiled in build-wasm/,
# the site installed into build-web/. Debian's emscripten finds its node modules
# through NODE_PATH, which a node from NodeSource does not search by itself.
WASM_BUILD := build-wasm
SITE := build-web
.PHONY: web web-site serve-web web-test bench-web bench-web-sizes
web web-site serve-web web-test bench-web bench-web-sizes: export NODE_PATH := /usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))
WASM_CONFIGURE := cmake --preset web -B $(WASM_BUILD) >/dev/null
web:  ## set up as needed and build the demo for the browser: the site in build-web/
	@JOBS=$(JOBS) bash cmake/setup/web.sh web
	@$(MAKE) --no-print-directory web-site

# Configured once for the site (a change to a CMake file configures the build
# again by itself); the tests configure every time, so that tests appear once
# their dependencies are installed. The install copies only what changed, and
# whatever the site holds that it did not install (a file the site no longer
# has) goes.
web-site:  ## build the site into build-web/ (done by make web)
	@test -f $(WASM_BUILD)/CMakeCache.txt || $(WASM_CONFIGURE)
	cmake --build $(WASM_BUILD) -j $(JOBS) --target site
	@cmake --install $(WASM_BUILD) --prefix $(abspath $(SITE)) >/dev/null
	@find $(abspath $(SITE)) -type f | awk 'NR == FNR { gsub("/\\./", "/"); kept[$$0]; next } !($$0 in kept)' \
		$(WASM_BUILD)/install_manifest.txt - | xargs -r -d '\n' rm -f --
	@echo "web: the site is in $(SITE)/ (make serve-web serves it)"

# The port make serve-web serves on: make serve-web PORT=8081, or PORT=0 for any
# free one. Set here, so that a PORT in the environment, meant for something
# else, does not move it; a PORT on the command line does.
PORT := 8080
serve-web: web  ## build the site and serve it on 127.0.0.1, port 8080 or PORT=N
	@node tools/run/serve-web.mjs $(SITE) $(PORT)

# The browser test (tests/web/browser_test.mjs) runs under ctest with the rest.
web-test:  ## the painters' tests in WebAssembly under node, and the page in Chromium and Firefox
	@JOBS=$(JOBS) bash cmake/setup/web.sh web-test
	@$(WASM_CONFIGURE)
	@$(MAKE) --no-print-directory web-site
	cmake --build $(WASM_BUILD) -j $(JOBS)
	cd $(WASM_BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

# The browser's figures for docs/performance.md, in headless Chromium.
bench-web:  ## the browser's benchmarks in headless Chromium
	@JOBS=$(JOBS) bash cmake/setup/web.sh web-test
	@$(MAKE) --no-print-directory web-site
	cmake --build $(WASM_BUILD) -j $(JOBS) --target quorvane-test quorvane-floor
	@node bench/web_bench.mjs $(WASM_BUILD)

# The WebAssembly's size by build setting and what each costs the paint, each
# setting built into build-wasm-sizes/ (bench/web_sizes.sh).
bench-web-sizes:  ## the site's bytes by build setting, and each setting's paint against -O3's
	@JOBS=$(JOBS) bash cmake/setup/web.sh web-test
	@JOBS=$(JOBS) bash bench/web_sizes.sh build-wasm-sizes

# make fuzz: every fuzz target (tests/fuzz/) for FUZZ_SECONDS each, built with
# Clang's libFuzzer and both sanitizers in build-fuzz/. New inputs go to
# build-fuzz/corpus/, findings to build-fuzz/findings/; a finding fails the run.
# Copy a finding into tests/fuzz/corpus/<target>/ once it is understood, so that
# `make test` replays it ever after. make fuzz-control runs each target once
# against its deliberate fault and reports how soon it was caught.
FUZZ_BUILD := build-fuzz
FUZZ_SECONDS := 60
FUZZ_TARGETS := arithmetic frames overlay bmp_header
# The header target has no deliberate fault of its own: its control is SDL's reader
# with the size checks taken out (docs/reliability.md).
FUZZ_CONTROL_TARGETS := arithmetic frames overlay
.PHONY: fuzz fuzz-control setup-fuzz
setup-fuzz:  ## install what make fuzz needs, SDL3 instrumented for the fuzzer included
	@JOBS=$(JOBS) bash cmake/setup/fuzz.sh

fuzz: setup-fuzz  ## run every fuzz target for FUZZ_SECONDS each (default 60), in build-fuzz/
	@cmake --preset fuzz -B $(FUZZ_BUILD) >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS:%=fuzz_%)
	@bash tests/fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

fuzz-control: setup-fuzz  ## run each fuzz target against its deliberate fault: how soon is it caught
	@cmake --preset fuzz-control -B $(FUZZ_BUILD)-control >/dev/null
	cmake --build $(FUZZ_BUILD)-control -j $(JOBS) --target $(FUZZ_CONTROL_TARGETS:%=fuzz_%)
	@CONTROL=1 bash tests/fuzz/run.sh $(FUZZ_BUILD)-control 600 $(FUZZ_CONTROL_TARGETS)

# make rle-control: the negative control of SDL's mended BMP reader. SDL built
# without cmake/sdl3/bmp-reader.patch must fail the set-up's probe, the
# run-length tests, and exactly the BMP variants marked as mended; the failing
# cases are listed.
.PHONY: rle-control
rle-control: setup-test  ## show the BMP reader's tests fail on SDL without the project's mend, where the mend says
	@$(MAKE) --no-print-directory configure
	cmake --build $(BUILD) -j $(JOBS) --target run_length_tests bmp_variants_tests
	@JOBS=$(JOBS) bash cmake/sdl3/control.sh $(BUILD)

# Mutation testing: a scratch copy of the source in build-mutate/, built without
# link-time optimisation, one mutant at a time. See docs/reliability.md.
.PHONY: mutate mutate-check
mutate: setup-test  ## plant each fault of tools/verify/mutants.txt and run the fast tests (MUTANTS=a,b; SHARD=k/n)
	@$(MAKE) --no-print-directory configure
	@cmake --build $(BUILD) --target mutate >/dev/null
	$(BUILD)/tools/mutate --list tools/verify/mutants.txt --source . --work build-mutate --jobs $(JOBS) \
		--cmake-arg -DCMAKE_PREFIX_PATH=$(PREFIX) \
		$(if $(MUTANTS),--only $(MUTANTS)) $(if $(SHARD),--shard $(SHARD))

# What CI runs of it: every mutant's text still found where it points, in seconds.
mutate-check: setup-run  ## check that every mutant of tools/verify/mutants.txt still applies to the source (no stale one)
	@$(MAKE) --no-print-directory configure
	@cmake --build $(BUILD) --target mutate >/dev/null
	$(BUILD)/tools/mutate --check --list tools/verify/mutants.txt --source .

# make install: packaging/install.cmake's rules, under the prefix the build was
# configured with (cmake -B build -DCMAKE_INSTALL_PREFIX=...; /usr/local by default).
# It builds nothing: `make && sudo make install` builds as you, and root only
# copies (cmake/install.sh).
.PHONY: install
install:  ## copy what make built under the configured prefix (and DESTDIR): program, overlay, launcher, desktop entry, icons, man page
	@bash cmake/install.sh $(BUILD)

# make dist: the release artefacts in dist/ (packaging/dist.sh), built against the
# SDL3 builds the tests use; make dist-test uses them as a person would
# (tests/dist/run.sh). See docs/releases.md.
.PHONY: dist dist-test
dist:  ## the release artefacts in dist/: the Debian package, Linux and Windows archives, the site, SHA256SUMS
	@JOBS=$(JOBS) bash cmake/setup/dist.sh dist
	@$(MAKE) --no-print-directory web
	@JOBS=$(JOBS) bash packaging/dist.sh

dist-test:  ## build the release artefacts and use each as a person would
	@JOBS=$(JOBS) bash cmake/setup/dist.sh dist-test
	@$(MAKE) --no-print-directory dist
	@bash tests/dist/run.sh
