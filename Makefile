# The two commands: `make run` and `make test` (and `make bench`).
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
# Warnings are errors in CI; a player's build only warns.
WERROR ?= $(if $(CI),ON,OFF)

.PHONY: run test bench soak deps configure build clean

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOBRIK_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only the game and what it needs: the tests, benchmarks and media tools wait for `make test`.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target tobrik2
	scripts/run-game.sh $(BUILD)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTOBRIK_SANITIZE=ON -DTOBRIK_WERROR=$(WERROR) -DTOBRIK_BENCH=OFF -DTOBRIK_MEDIA_TOOLS=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target unit_tests harness_tests
	ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -E 'xvfb|media'
	scripts/run-fuzz.sh $(BUILD)/fuzz 60

soak: build
	scripts/run-soak.sh $(BUILD)

bench: build
	scripts/run-bench.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
