# KORVEX front end: `make run` opens the sample presentation, `make test`
# runs the whole suite twice (a normal build, then AddressSanitizer with
# UndefinedBehaviorSanitizer), the fuzzers briefly, the release suite again
# on a bare clone and a bare archive, and then the installed package's test.
# `make deb` builds the Debian package. All install what is missing first.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

# Debian packages the build, the tests, the benchmarks and the fuzzers need.
PACKAGES = g++ make cmake pkg-config libunibilium-dev googletest libgtest-dev libgmock-dev \
           libbenchmark-dev tmux asciinema libvterm-dev clang libclang-rt-14-dev ncurses-term kitty-terminfo strace valgrind procps python3 \
           dpkg-dev lintian bash-completion man-db gzip \
           ansilove libansilove-dev libgd-dev libgif-dev libcairo2-dev fonts-dejavu-core poppler-utils \
           libarchive-dev python3-pyte libmicrohttpd-dev libcurl4-openssl-dev zlib1g-dev libqrencode-dev
# What the browser player and its tests need besides: emscripten (its
# optimiser runs on nodejs), libansilove for the glyph atlas, headless
# chromium with its WebDriver and Firefox ESR (driven over Marionette),
# ansilove's own PNGs to compare with, poppler's tools to read a printed
# page; nginx with the nchan module, the pub/sub server the --publish test
# starts. `make` builds the player when they are there; `make test` installs them.
BROWSER_PACKAGES = emscripten nodejs libansilove-dev libgd-dev ansilove chromium chromium-driver firefox-esr poppler-utils python3 \
                   nginx-light libnginx-mod-nchan

# What `make test-terminals` needs besides: an X server, the terminals, the
# multiplexers, screenshots and the fonts (not part of `make test`).
TERMINAL_PACKAGES = xvfb xdotool x11-apps x11-utils python3 python3-numpy xterm rxvt-unicode stterm \
                    kitty alacritty mlterm xfce4-terminal tmux screen fonts-pc fonts-terminus-otb \
                    fonts-unifont fonts-dejavu-core

SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps deps-browser deps-terminals build run test test-release test-sanitize test-format test-fuzz test-bare test-package \
        test-terminals deb lintian fuzz fuzz-one fuzz-build bench format samples clean install

all: build

deps deps-browser deps-terminals: WANTED = $(if $(filter deps-browser,$@),$(BROWSER_PACKAGES),$(if $(filter deps-terminals,$@),$(TERMINAL_PACKAGES),$(PACKAGES)))
deps deps-browser deps-terminals:
	@missing=$$(for p in $(WANTED); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi

build/release/Makefile: CMakeLists.txt
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

# The fuzzers: clang, instrumented, built from the same CMake libraries.
build/fuzz/Makefile: CMakeLists.txt Makefile
	CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEX_FUZZ=ON $(CMAKE_FLAGS)

build/sanitize/Makefile: CMakeLists.txt
	cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DKORVEX_SANITIZE=ON -DKORVEX_BENCHMARKS=OFF $(CMAKE_FLAGS)

build: deps build/release/Makefile
	cmake --build build/release -j $(JOBS)

# Only what the sample show runs: korvex itself (its exports' helper and
# the tests are not needed to show it). Esc ends a show with exit code 1:
# that is a normal way to leave, not an error.
run: deps build/release/Makefile
	cmake --build build/release -j $(JOBS) --target korvex
	./build/release/korvex 'samples/*' || [ $$? -eq 1 ]

# Each suite's run ends with the tests it skipped and why (from the JUnit
# file ctest writes), whether it passed or not.
SKIPPED = python3 tests/skipped/skipped_tests.py

# Configured again after the browser packages came, so that the player is
# built (its emscripten build shares the JOBS: see CMakeLists.txt).
test-release: deps deps-browser build/release/Makefile
	cmake -S . -B build/release >/dev/null
	cmake --build build/release -j $(JOBS)
	@cd build/release && ctest --output-on-failure -j $(JOBS) --output-junit ctest-results.xml; status=$$?; \
	  cd ../.. && $(SKIPPED) build/release/ctest-results.xml "the release suite"; exit $$status

test-sanitize: deps build/sanitize/Makefile
	cmake --build build/sanitize -j $(JOBS)
	@cd build/sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --output-junit ctest-results.xml; status=$$?; \
	  cd ../.. && $(SKIPPED) build/sanitize/ctest-results.xml "the sanitizer suite"; exit $$status

# The tree's C++ files: git's list in a checkout; in an unpacked archive
# (no .git) every one outside the build trees.
CXX_FILES = $$(if [ -e .git ]; then git ls-files '*.cpp' '*.hpp'; \
               else find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.hpp' \) -print; fi)

# Every C++ file as clang-format would leave it.
test-format:
	clang-format --dry-run -Werror $(CXX_FILES)

FUZZ_SECONDS ?= 60
FUZZ_FLAGS ?=
FUZZ_TARGETS = $(patsubst fuzz/%_fuzz.cpp,%,$(wildcard fuzz/*_fuzz.cpp))

fuzz-build: deps build/fuzz/Makefile
	cmake --build build/fuzz -j $(JOBS) --target korvex_fuzzers

# Each fuzzer briefly, JOBS at a time (each fuzzer takes one core): they
# build, their corpora replay, and a few seconds of fuzzing happen; a
# finding fails the test.
TEST_FUZZ_SECONDS ?= 5
test-fuzz: fuzz-build
	@mkdir -p build/fuzz/logs
	@failed=0; printf '%s\n' $(FUZZ_TARGETS) | xargs -P $(JOBS) -I '{}' \
	  sh -c '$(MAKE) --no-print-directory fuzz-one FUZZ_TARGET="$$1" FUZZ_SECONDS=$(TEST_FUZZ_SECONDS) \
	    >build/fuzz/logs/"$$1".log 2>&1' fuzz-one '{}' || failed=1; \
	for target in $(FUZZ_TARGETS); do \
	  printf '== %s: ' $$target; grep -h 'stat::number_of_executed_units' build/fuzz/logs/$$target.log || echo; \
	done; \
	if [ $$failed = 1 ]; then tail -n 40 build/fuzz/logs/*.log; exit 1; fi

# The package installed with dpkg, used, and purged: it needs root or
# passwordless sudo, and is skipped, saying so, without them.
test-package: deb
	@if [ "$$(id -u)" = 0 ] || sudo -n true 2>/dev/null; then \
	  $(SUDO) bash tests/package/package_test.sh build/release/korvex_*.deb; \
	else \
	  echo "SKIPPED the package test: installing a package needs root or passwordless sudo"; \
	fi

# The committed HEAD as a user's clone and as an unpacked `git archive`, in
# a scratch folder with no ../shared beside it: the format check, the
# release build and its ctest (no sanitizer build, no fuzzing). Skipped,
# saying so, where the tree is no git checkout.
test-bare:
	JOBS=$(JOBS) bash tests/bare/bare_test.sh

test: test-format test-release test-sanitize test-fuzz test-bare test-package

# The Debian package, build/release/korvex_VERSION_ARCH.deb (the only one
# there: older versions' packages are removed first).
deb: build
	rm -f build/release/korvex_*.deb
	cd build/release && cpack -G DEB
	@ls build/release/korvex_*.deb

lintian: deb
	lintian --info build/release/korvex_*.deb

# The real-terminal matrix: KORVEX in each terminal under Xvfb, screenshots
# checked cell by cell; writes docs/TERMINALS.md, screenshots in build/terminals.
# TERMINALS='xterm tmux-in-xterm' runs only those, keeping the others' results.
TERMINALS ?=
test-terminals: build deps-terminals
	/usr/bin/python3 tests/terminals/matrix.py build/release/korvex \
	  build/release/tests/terminals/korvex_expected_screen . ../shared/realworld $(TERMINALS)

bench: build
	./build/release/bench/korvex_bench

# Each fuzzer for FUZZ_SECONDS: seeds from fuzz/corpus/<target>/ (kept
# small), new inputs in build/corpus/<target>/, findings in fuzz/findings/.
# fuzz/<target>.dict is its dictionary, fuzz/<target>.options its own
# libFuzzer flags (-max_len); FUZZ_FLAGS are added to every target's.
fuzz: fuzz-build
	@set -e; for target in $(FUZZ_TARGETS); do \
	  $(MAKE) --no-print-directory fuzz-one FUZZ_TARGET=$$target; \
	done

# One fuzzer, FUZZ_TARGET, for FUZZ_SECONDS.
fuzz-one:
	@mkdir -p fuzz/findings build/corpus/$(FUZZ_TARGET) fuzz/corpus/$(FUZZ_TARGET)
	@dictionary=; [ -f fuzz/$(FUZZ_TARGET).dict ] && dictionary=-dict=fuzz/$(FUZZ_TARGET).dict; \
	options=; [ -f fuzz/$(FUZZ_TARGET).options ] && options=$$(cat fuzz/$(FUZZ_TARGET).options); \
	echo "== $(FUZZ_TARGET): $(FUZZ_SECONDS) s"; \
	./build/fuzz/fuzz/$(FUZZ_TARGET)_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	  -artifact_prefix=fuzz/findings/$(FUZZ_TARGET)- $$dictionary $$options $(FUZZ_FLAGS) \
	  build/corpus/$(FUZZ_TARGET) fuzz/corpus/$(FUZZ_TARGET)

samples: build
	./build/release/tools/make_samples samples
	./build/release/korvex-convert samples/deck/deck.txt samples/deck/show

format:
	clang-format -i $(CXX_FILES)

install: build
	cmake --install build/release

clean:
	rm -rf build
