# The two commands a newcomer needs: `make run` and `make test`.
JOBS ?= $(shell nproc)
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
FUZZ_DIR ?= build-fuzz
FUZZ_MINUTES ?= 30
TSAN_DIR ?= build-tsan
WEB_DIR ?= build-web
WEB_PORT ?= 8000
WEB_DATA ?=
# Set here, not taken from the environment, where some shells keep the machine's name in HOST.
HOST = 127.0.0.1
TSAN_TESTS ?= $(notdir $(wildcard tests/platform tests/sdl tests/headless tests/sound))
SOAK_INPUTS ?= 1000000
CMAKE_FLAGS ?= -DMILIM_WERROR=ON

.PHONY: deps configure build run web web-serve test test-release test-sanitize test-fuzz fuzz-build fuzz-long soak-long test-tsan bench install package clean

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Only the game and its data (the exercise files built from content/), none of the tests.
run: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target milim exercise-data
	$(BUILD_DIR)/src/app/milim --data-dir data

# The static site for a browser, in $(WEB_DIR)/site: the program built with emscripten, the
# page, the data, with the files of the folder WEB_DATA (a school's own exercises) in place of
# the bundled ones of the same name. The npm packages it takes are those pinned in
# web/package-lock.json. Debian's emscripten finds Debian's acorn through NODE_PATH.
web: deps
	@[ web/node_modules/.package-lock.json -nt web/package-lock.json ] || (cd web && npm ci --no-audit --no-fund)
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_DIR) -DCMAKE_BUILD_TYPE=Release \
	  -DMILIM_WEB_DATA="$(WEB_DATA)" $(CMAKE_FLAGS)
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_DIR) -j $(JOBS)

# Serves the site for trying it in a browser, on port WEB_PORT (default 8000) of the address
# HOST. The address a server listens on says who can open it: 127.0.0.1 (the default) is this
# computer only; HOST=0.0.0.0 is every address the machine has, so that a tablet on the same
# network can open it too.
web-serve: web
	node web/serve.mjs $(WEB_DIR)/site --host $(HOST) --port $(WEB_PORT)

# The site first: the browser tests of the plain build run on it.
test: deps web test-release test-sanitize test-fuzz

test-release: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DMILIM_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_DIR) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS)

# The fuzz targets, built with clang into a folder of their own (only they and what they link),
# each run briefly over its seed corpus.
fuzz-build: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMILIM_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build $(FUZZ_DIR) --target milim_fuzzers -j $(JOBS)

test-fuzz: fuzz-build
	ctest --test-dir $(FUZZ_DIR) -L fuzz --output-on-failure -j $(JOBS)

# Every fuzz target for FUZZ_MINUTES minutes (default 30), all at once.
fuzz-long: fuzz-build
	scripts/fuzz.sh -m $(FUZZ_MINUTES) -b $(FUZZ_DIR)

# The random player for SOAK_INPUTS inputs (default a million) under the sanitizers.
soak-long: deps
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DMILIM_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_DIR) -j $(JOBS) --target milim test_soak
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  MILIM_SOAK_INPUTS=$(SOAK_INPUTS) MILIM_SOAK_JOBS=$(JOBS) $(ASAN_DIR)/tests/soak/test_soak

# The platform, backend and sound tests under ThreadSanitizer (the audio thread against the main
# flow).
test-tsan: deps
	cmake -S . -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMILIM_TSAN=ON $(CMAKE_FLAGS)
	cmake --build $(TSAN_DIR) -j $(JOBS) --target $(addprefix test_,$(TSAN_TESTS))
	for t in $(TSAN_TESTS); do \
	  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 $(TSAN_DIR)/tests/$$t/test_$$t || exit 1; \
	done

bench: build
	$(BUILD_DIR)/bench/milim_bench

install: build
	cmake --install $(BUILD_DIR)

# The Debian package, written into the build folder.
package: build
	cmake --build $(BUILD_DIR) --target package

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR) $(TSAN_DIR) $(WEB_DIR)
