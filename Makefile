# make          build into build/ (the program is build/quorvane)
# make run      set up as needed, build, and run the demo
# make test     set up as needed, build, and run every test
BUILD := build
JOBS := $(shell nproc 2>/dev/null || echo 2)
PREFIX := $(CURDIR)/.deps/sdl3

.PHONY: all build run test setup-run setup-test clean screenshot

all: build

setup-run:
	@bash cmake/setup.sh run

setup-test:
	@bash cmake/setup.sh test

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_PREFIX_PATH=$(PREFIX)

build: setup-run $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash tools/run-demo.sh $(BUILD)/quorvane

test: setup-test $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)

# The README's picture, taken from the running demo in a virtual X server.
screenshot: build
	@DISPLAY= WAYLAND_DISPLAY= SECONDS_TO_RUN=8 SHOT=$(CURDIR)/docs/screenshot.png bash tools/run-demo.sh $(BUILD)/quorvane
