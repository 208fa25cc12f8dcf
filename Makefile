# Quick start: `make play` starts the game in a window, `make test` runs the whole test suite.
# Both install what is missing first (Debian packages, as root or through sudo) and build.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all setup build play test clean

all: build

setup:
	@./scripts/install-deps.sh

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

play: build
	cd $(BUILD)/data && ../binora

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
