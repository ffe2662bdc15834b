# Velmora — the two commands a fresh machine needs: `make test` and `make run`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)

.PHONY: all deps configure build test run bench test-asan fuzz clean

all: build

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j$(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure --timeout 300 -j$(JOBS)
	$(MAKE) fuzz-smoke

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)

# The same ctest suite under AddressSanitizer and UndefinedBehaviorSanitizer, in its own folder.
# Test discovery runs the test programs at build time, so the build sees the options too; a
# test still running after five minutes has hung and fails, keeping CI within its time.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/robustness/lsan.supp:print_suppressions=0

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON
	$(SANITIZER_ENV) cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure --timeout 300 -j$(JOBS)

# A Keen 4 sample set in $(BUILD)/samples (the three paths are printed), then the program,
# started in that folder so that its open dialogs show the samples.
run: build
	$(BUILD)/tools/make_samples $(BUILD)/samples
	cd $(BUILD)/samples && $(abspath $(BUILD))/app/velmora

# libFuzzer targets for the TileInfo and BMP readers, built with clang in their own folder.
# `make fuzz` runs each for a minute; `make test` runs each for 10 s as a smoke test.
FUZZ_BUILD ?= build-fuzz
.PHONY: fuzz-build fuzz-smoke

fuzz-build: deps
	cmake -S fuzz -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) -j$(JOBS)

fuzz: fuzz-build
	bash fuzz/run-fuzzers.sh $(FUZZ_BUILD) 60

fuzz-smoke: fuzz-build
	bash fuzz/run-fuzzers.sh $(FUZZ_BUILD) 10

# Per-event costs of the editor, each beside the same run's reference (memcpy of a view band):
# in-process on an exposed window, then the built program's events through the X server, beside
# the same events to a minimal Qt program (a screen tall enough for both windows).
XVFB_BENCH = xvfb-run -a -s "-screen 0 1280x2048x24 -nolisten tcp"
bench: build
	QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= $(XVFB_BENCH) $(BUILD)/bench/editor_bench
	QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME= $(XVFB_BENCH) bash bench/e2e_bench.sh \
		$(BUILD)/app/velmora $(BUILD)/tools/make_samples $(BUILD)/bench/x_event_bench $(BUILD)/bench/minimal_qt
