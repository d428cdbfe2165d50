# Two entry points: `make play` runs the game, `make test` passes the tests.
# Each installs what is missing, configures and builds first.

BUILD      ?= build
BUILD_ASAN ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
ARGS       ?=
# ON makes every compiler warning an error (CI's builds: .ci/run passes WERROR=ON).
WERROR     ?= OFF
# The normal build's type. CI builds Release: no debug information, a fifth less compile
# time, and every CI run checks that an optimised build succeeds.
BUILD_TYPE ?= RelWithDebInfo
BUILD_FUZZ ?= build-fuzz
# Seconds of fuzzing per target for `make fuzz`.
FUZZ_SECONDS ?= 60
# The libFuzzer targets of tests/fuzz (scripts/fuzz runs the same list).
FUZZ_TARGETS = fuzz_settings fuzz_content fuzz_svg_size fuzz_raster_store fuzz_challenge

# The browser build (WebAssembly): its libraries, the page and its test, all in BUILD_WEB.
BUILD_WEB  ?= build-web
WEB_PORT   ?= 8000

.PHONY: play test deps build build-asan build-fuzz fuzz fuzz-ci bench clean install-check package
.PHONY: web serve-web test-web bench-web

deps:
	@bash scripts/install-deps

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

# Where clang has libFuzzer, the sanitizer build is made with clang and holds the fuzz
# targets too (one build instead of two, and clang compiles it faster); elsewhere g++.
$(BUILD_ASAN)/CMakeCache.txt: | deps
	@if bash scripts/fuzz --available; then \
	  echo "CXX=clang++ cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DNC_SANITIZE=ON -DNC_FUZZ=ON"; \
	  CXX=clang++ cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DNC_SANITIZE=ON -DNC_FUZZ=ON; \
	else \
	  echo "cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DNC_SANITIZE=ON"; \
	  cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DNC_SANITIZE=ON; \
	fi

build: deps $(BUILD)/CMakeCache.txt
	@cmake -S . -B $(BUILD) -DNC_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) > /dev/null
	cmake --build $(BUILD) -j$(JOBS)

build-asan: deps $(BUILD_ASAN)/CMakeCache.txt
	@cmake -S . -B $(BUILD_ASAN) -DNC_WERROR=$(WERROR) > /dev/null
	cmake --build $(BUILD_ASAN) -j$(JOBS)

# The libFuzzer targets (tests/fuzz), built with clang and the sanitizers.
$(BUILD_FUZZ)/CMakeCache.txt: | deps
	CXX=clang++ cmake -S . -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNC_FUZZ=ON -DNC_BENCH=OFF

build-fuzz: deps $(BUILD_FUZZ)/CMakeCache.txt
	@cmake -S . -B $(BUILD_FUZZ) -DNC_WERROR=$(WERROR) > /dev/null
	cmake --build $(BUILD_FUZZ) -j$(JOBS) --target $(FUZZ_TARGETS)

# Runs each fuzz target for FUZZ_SECONDS on a corpus seeded from the real files.
fuzz: build-fuzz
	bash scripts/fuzz $(BUILD_FUZZ) $(FUZZ_SECONDS)

# CI's short fuzz run on the sanitizer build's fuzz targets, skipped where that build has
# none (clang or its fuzzer runtime was missing when it was configured).
fuzz-ci: build-asan
	@if bash scripts/fuzz --built $(BUILD_ASAN); then \
	  bash scripts/fuzz $(BUILD_ASAN) 20; \
	else echo "fuzz: skipped, $(BUILD_ASAN) was configured without clang's libFuzzer"; fi

# In a window where there is a display; the headless autoplay demo where there is none.
play: build
	bash scripts/play $(BUILD)/nanaclimb $(ARGS)

# The tests, built twice: normally and with AddressSanitizer + UndefinedBehaviorSanitizer.
test: build build-asan
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j$(JOBS)
	bash scripts/check-install $(BUILD)
	bash scripts/check-package $(BUILD)

# Installs into a temporary prefix and runs the installed game from elsewhere.
install-check: build
	bash scripts/check-install $(BUILD)

# The Debian package (build/nanaclimb_<version>_<arch>.deb), dependencies from shlibdeps.
package: build
	bash scripts/check-package $(BUILD)

bench: build
	@for b in $(BUILD)/*_bench; do echo "== $$b"; $$b --benchmark_repetitions=5 --benchmark_report_aggregates_only=true; done

# The game as a web page in $(BUILD_WEB)/site (installs emscripten, builds the libraries
# from Debian's sources once, see scripts/install-web-deps).
web:
	bash scripts/build-web $(BUILD_WEB) $(JOBS)

# Serves the page on http://127.0.0.1:$(WEB_PORT)/ for a look in a browser.
serve-web: web
	bash scripts/serve-web $(BUILD_WEB)/site $(WEB_PORT)

# The page in headless Chromium: a tap on Play, a few seconds of play, a screenshot, the
# best score kept across a reload, no error in the browser's console.
test-web: web
	bash scripts/test-web $(BUILD_WEB)

# Frames a second and frame-time p50 / p99 of a 30 s autoplay run at five phone and
# tablet sizes in headless Chromium (a benchmark: it prints, it asserts nothing).
bench-web: web
	node tests/web/bench.cjs $(BUILD_WEB)/site

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ)
