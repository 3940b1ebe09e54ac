# KORVEX front end: `make run` opens the sample presentation, `make test`
# runs the whole suite twice (a normal build, then AddressSanitizer with
# UndefinedBehaviorSanitizer). Both install what is missing first.

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

# Debian packages the build, the tests, the benchmarks and the fuzzers need.
PACKAGES = g++ make cmake pkg-config libtermkey-dev googletest libgtest-dev libgmock-dev \
           libbenchmark-dev tmux asciinema libvterm-dev clang libclang-rt-14-dev ncurses-term strace

# What `make test-terminals` needs besides: an X server, the terminals, the
# multiplexers, screenshots and the fonts (not part of `make test`).
TERMINAL_PACKAGES = xvfb xdotool x11-apps x11-utils python3 python3-numpy xterm rxvt-unicode stterm \
                    kitty alacritty mlterm xfce4-terminal tmux screen fonts-pc fonts-terminus-otb \
                    fonts-unifont fonts-dejavu-core

SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps terminal-deps test-terminals build run test test-release test-sanitize fuzz bench format samples clean install

all: build

deps terminal-deps:
	@missing=$$(for p in $(if $(filter terminal-deps,$@),$(TERMINAL_PACKAGES),$(PACKAGES)); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi

build/release/Makefile: CMakeLists.txt
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build/sanitize/Makefile: CMakeLists.txt
	cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DKORVEX_SANITIZE=ON -DKORVEX_BENCHMARKS=OFF $(CMAKE_FLAGS)

build: deps build/release/Makefile
	cmake --build build/release -j $(JOBS)

# Esc ends a show with exit code 1: that is a normal way to leave, not an error.
run: build
	./build/release/korvex 'samples/*' || [ $$? -eq 1 ]

test-release: build
	cd build/release && ctest --output-on-failure -j $(JOBS)

test-sanitize: deps build/sanitize/Makefile
	cmake --build build/sanitize -j $(JOBS)
	cd build/sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

test: test-release test-sanitize

# The real-terminal matrix: KORVEX in each terminal under Xvfb, screenshots
# checked cell by cell; writes docs/TERMINALS.md, screenshots in build/terminals.
test-terminals: build terminal-deps
	/usr/bin/python3 tests/terminals/matrix.py build/release/korvex \
	  build/release/tests/terminals/korvex_expected_screen . ../shared/realworld

bench: build
	./build/release/bench/korvex_bench

fuzz: deps
	$(MAKE) -C fuzz run

samples: build
	./build/release/tools/make_samples samples

format:
	clang-format -i $$(git ls-files '*.cpp' '*.hpp')

install: build
	cmake --install build/release

clean:
	rm -rf build
