# Two entry points: `make play` runs the game, `make test` passes the tests.
# Each installs what is missing, configures and builds first.

BUILD      ?= build
BUILD_ASAN ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
ARGS       ?=

.PHONY: play test deps build build-asan bench clean install-check package

deps:
	@bash scripts/install-deps

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(BUILD_ASAN)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DNC_SANITIZE=ON

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS)

build-asan: deps $(BUILD_ASAN)/CMakeCache.txt
	cmake --build $(BUILD_ASAN) -j$(JOBS)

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

clean:
	rm -rf $(BUILD) $(BUILD_ASAN)
