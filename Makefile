# Quick start: `make play` starts the game in a window, `make test` runs the whole test suite.
# Both install what is missing first (Debian packages, as root or through sudo) and build: `make
# play` only what the desktop game needs, `make web` the browser toolchain besides, `make test`
# everything the tests use.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

WEB_BUILD ?= build-web
WEB_PORT ?= 8000
# Debian's Emscripten finds the node modules it ships only through NODE_PATH.
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs

.PHONY: all setup setup-web setup-test build play test quick-test update-goldens fuzz-long clean web \
  serve-web mutants

define configure_and_build
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)
endef

all: build

setup:
	@./scripts/install-deps.sh desktop
setup-web:
	@./scripts/install-deps.sh desktop web
setup-test:
	@./scripts/install-deps.sh desktop web test

build: setup
	$(configure_and_build)

play: build
	cd $(BUILD)/data && ../binora

test: setup-test
	$(configure_and_build)
	BUILD=$(BUILD) JOBS=$(JOBS) ./scripts/run-tests.sh

# The unit and end-to-end tests alone, without the sanitizer and fuzz builds.
quick-test: setup-test
	$(configure_and_build)
	BINORA_QUICK=1 BUILD=$(BUILD) JOBS=$(JOBS) ./scripts/run-tests.sh

# The browser build: a static folder, $(WEB_BUILD)/site, with the data files of the native build.
web: setup-web
	$(configure_and_build)
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=MinSizeRel -DBINORA_DESKTOP=OFF \
	  -DBINORA_WEB_DATA=$(CURDIR)/$(BUILD)/data >/dev/null
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# Serves the browser build on this machine only: http://127.0.0.1:$(WEB_PORT)/
serve-web: web
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)/site

# Records the golden replays of tests/golden/ again from this build (see tests/golden/README.md).
update-goldens: build
	BINORA_UPDATE_GOLDENS=1 ctest --test-dir $(BUILD) -L golden

# Not part of `make test`: every fuzz target at once for FUZZ_LONG_SECONDS each (one hour unless
# given), its new inputs that add coverage merged into fuzz/corpus/ at the end.
FUZZ_LONG_SECONDS ?= 3600
fuzz-long: setup-test
	FUZZ_LONG_SECONDS=$(FUZZ_LONG_SECONDS) JOBS=$(JOBS) ./scripts/fuzz-long.sh

# Not part of `make test`: each fault of scripts/mutants.txt planted in a copy of the tree under
# build-mutants/ (never in the sources), the tests run against it, the faults they let through and
# the score printed. At most three copies at once; MUTANTS=WORD runs the faults whose name holds WORD.
MUTANTS ?=
mutants: setup-test
	PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund
	JOBS=$(JOBS) ./scripts/mutants.py --only "$(MUTANTS)"

clean:
	rm -rf $(BUILD) $(WEB_BUILD) build-mutants
