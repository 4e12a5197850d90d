# The README's two commands: `make run` and `make test`.
# SANITIZE=1 builds with AddressSanitizer + UBSan in build-asan/;
# SANITIZE=thread builds and runs the audio engine's tests under
# ThreadSanitizer in build-tsan/ (its streaming threads); the captures,
# which play in real time, are left to the plain build. Both copy the art
# and sounds of build/ when it is configured (GENERATED_FROM).
# Targets: run, test, build, bench, fuzz, determinism, clean.
# FULL=1 makes `make determinism` compare long scenarios whole with a
# window too; FUZZ_SECONDS is each fuzz target's time (FUZZ_TARGETS picks
# targets). UNITY=1 compiles the engine, netplay, game and tool files a
# folder to a unit: their clean build takes half the time or less, a
# rebuild after an edit recompiles the edited file's whole folder. CI builds so
# (.ci/run); a build folder switches when UNITY changes.

SANITIZE ?= 0
ifeq ($(SANITIZE),1)
BUILD ?= build-asan
CMAKE_FLAGS += -DSANITIZE=ON -DGENERATED_FROM=$(CURDIR)/build
# clang compiles the sanitized build in less processor time than gcc (README:
# Continuous integration); the default compiler serves when it is missing.
ifneq ($(shell command -v clang++ 2>/dev/null),)
SANITIZE_CXX := $(shell command -v clang++)
CMAKE_FLAGS += -DCMAKE_C_COMPILER=$(shell command -v clang) -DCMAKE_CXX_COMPILER=$(SANITIZE_CXX)
else
$(info clang++ not found: the sanitizer build uses the default compiler)
endif
else ifeq ($(SANITIZE),thread)
BUILD ?= build-tsan
CMAKE_FLAGS += -DSANITIZE=thread -DGENERATED_FROM=$(CURDIR)/build
TARGETS = engine_Sound_tests
TEST_ARGS = -L engine_Sound_tests
else
BUILD ?= build
endif

CMAKE_FLAGS += -DCMAKE_BUILD_TYPE=Release
ARGS ?=
FUZZ_SECONDS ?= 30
FULL ?= 0
UNITY ?= 0
UNITY_SWITCH := $(if $(filter 1 ON on yes,$(UNITY)),ON,OFF)
CMAKE_FLAGS += -DKESTRUNE_UNITY=$(UNITY_SWITCH)

.PHONY: all deps configure build run test bench fuzz determinism netplay clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

# A folder configured for another compiler starts its configuration anew
# (CMake itself would drop the other settings with its cache).
configure: deps $(BUILD)/build.ninja
	@if [ -n "$(SANITIZE_CXX)" ] && \
	    [ "$$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' $(BUILD)/CMakeCache.txt)" != "$(SANITIZE_CXX)" ]; then \
	  echo "$(BUILD) was configured for another compiler: configuring it anew for $(SANITIZE_CXX)"; \
	  rm -rf $(BUILD)/CMakeCache.txt $(BUILD)/CMakeFiles; \
	fi
	@grep -qE '^KESTRUNE_UNITY:[A-Z]+=$(UNITY_SWITCH)$$' $(BUILD)/CMakeCache.txt 2>/dev/null || \
	  cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) $(if $(TARGETS),--target $(TARGETS))

run: build
	$(BUILD)/bin/gorvath $(ARGS)

test: build
	@scripts/run-tests $(BUILD) $(TEST_ARGS)

bench: build
	@for b in $(BUILD)/bench/*; do [ -x "$$b" ] && "$$b"; done; true

# libFuzzer targets need clang; they build in the sanitizer build (its
# libraries, the tests' own) and each runs its regression inputs once, then
# for FUZZ_SECONDS on its seed corpus.
fuzz: deps
	@command -v clang++ >/dev/null || { echo "make fuzz needs clang (scripts/install-deps installs it)"; exit 2; }
	@$(MAKE) --no-print-directory build SANITIZE=1 TARGETS=fuzz_targets
	@FUZZ_TARGETS="$(FUZZ_TARGETS)" scripts/run-fuzz build-asan $(FUZZ_SECONDS)

# The match hashes alike with and without a window, at -O0 and -O2.
determinism: build
	@FULL=$(FULL) UNITY=$(UNITY_SWITCH) scripts/determinism

# Two game windows play online through the hub and by address (about three minutes).
netplay: build
	@scripts/netplay-duel

clean:
	rm -rf build build-asan build-tsan build-O0
