# Two commands on a fresh Debian 12 machine:
#   make play   installs what is missing, builds, and starts the game
#   make test   installs what is missing, builds, runs every test (also under ASan + UBSan)
# dpkg-dev and file let CPack work out the .deb's library dependencies; desktop-file-utils, appstream
# and lintian check the package in its test; time (/usr/bin/time) gives bench-swarm its peak memory figures.
PACKAGES := cmake g++ make pkg-config python3 libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev \
            libbox2d-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev \
            libxxhash-dev liblz4-dev libvorbis-dev clang-14 libclang-rt-14-dev libx11-dev \
            dpkg-dev file desktop-file-utils appstream lintian time
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# make fuzz FUZZ_SECONDS=600 runs longer; make test runs 30 s.
FUZZ_SECONDS ?= 60
# One hour of game time a scene at --dt 0.02.
SOAK_FRAMES ?= 180000
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
CTEST_FLAGS ?= --output-on-failure -j $(JOBS)
# Phone-class CPU (make test-arm64): Debian's cross toolchain, the arm64 multiarch -dev packages and
# qemu-user. libjack0 is named because the host's JACK 1 must have its arm64 twin for SDL_mixer.
ARM64_BUILD ?= build-arm64
ARM64_PACKAGES := g++-aarch64-linux-gnu qemu-user libsdl2-dev:arm64 libsdl2-image-dev:arm64 libsdl2-ttf-dev:arm64 \
                  libsdl2-mixer-dev:arm64 libbox2d-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64 \
                  libxxhash-dev:arm64 liblz4-dev:arm64 libvorbis-dev:arm64 libjack0:arm64 libjack-dev:arm64

# The browser build (make web, web-serve, test-web): Debian's emscripten, its source packages for the
# libraries, and Debian's chromium for the browser test.
WEB_BUILD ?= build-web
WEB_PORT ?= 8017
WEB_PACKAGES := emscripten dpkg-dev nodejs
TEST_WEB_PACKAGES := chromium

.PHONY: web web-deps web-serve test-web test-arm64 deps-arm64 package test-package play test deps build build-asan build-fuzz fuzz soak test-fast test-asan bench bench-swarm check-data format clean

play: build
	./$(BUILD)/gatewarden

test: deps
	$(MAKE) test-fast test-asan
	$(MAKE) fuzz FUZZ_SECONDS=30

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "installing: $$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGW_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DGW_WERROR=ON -DGW_SANITIZE=address,undefined -DGW_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test-fast: build
	cd $(BUILD) && ctest $(CTEST_FLAGS)

test-asan: build-asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 ctest $(CTEST_FLAGS)

# The .deb (CPack; its library dependencies worked out by dpkg-shlibdeps) in $(BUILD)/package/.
package: build
	cd $(BUILD) && cpack -G DEB

# Only the package test of `make test`: the .deb unpacked, played from its installed folders, validated.
test-package: build
	cd $(BUILD) && ctest $(CTEST_FLAGS) -R '^package$$'

bench: build
	for b in $(BUILD)/*_bench; do $$b; done

# The swarm workload through the seam beside the hand-written lower bound (not part of `make test`).
LIMIT_SWARM_SRC ?= ../shared/bench/limit_swarm.cpp
SWARM_ROUNDS ?= 3
SWARM_SIZES ?= 1000 4000 16000 32000 64000
bench-swarm: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGW_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS) --target swarm_bench
	g++ -O2 -std=c++17 -o $(BUILD)/limit_swarm $(LIMIT_SWARM_SRC)
	bench/swarm_compare.sh $(BUILD)/limit_swarm $(BUILD)/swarm_bench $(SWARM_ROUNDS) $(SWARM_SIZES)

# The loader fuzzer (libFuzzer, Debian's clang-14) over scene, template, animation, sprites.json,
# input-script and settings bytes, seeded from every JSON file under data/; a crash leaves its
# input in $(FUZZ_BUILD)/crash-* (add it to tests/fuzz/cases/ once fixed).
build-fuzz: deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGW_FUZZ=ON \
	  -DGW_SANITIZE=address,undefined -DGW_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target loader_fuzz

fuzz: build-fuzz
	./fuzz/make_seeds.sh $(FUZZ_BUILD)/fuzz-seeds
	mkdir -p $(FUZZ_BUILD)/fuzz-corpus
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 ./$(FUZZ_BUILD)/loader_fuzz \
	  -max_total_time=$(FUZZ_SECONDS) -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
	  -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/fuzz-corpus $(FUZZ_BUILD)/fuzz-seeds

# Random play on every scene for one hour of game time each, under the sanitizer build.
soak: build-asan
	cd $(ASAN_BUILD) && GW_MONKEY_FRAMES=$(SOAK_FRAMES) ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  ./tests_app --gtest_filter='EveryScene/Monkey.*'

check-data: build
	./$(BUILD)/gatewarden --check-data

format:
	clang-format -i $$(git ls-files '*.h' '*.cpp')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(ARM64_BUILD)

# Cross-builds for 64-bit ARM, runs the whole test suite under qemu-user, then plays every scripted
# level run on the x86-64 build and on the arm64 build and requires the same dumps byte for byte.
# Slow and not part of `make test`.
deps-arm64:
	@dpkg --print-foreign-architectures | grep -qx arm64 || { \
	  echo "adding the arm64 architecture"; $(SUDO) dpkg --add-architecture arm64 && $(SUDO) apt-get update -qq; }
	@missing=$$(for p in $(ARM64_PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "installing: $$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

test-arm64: deps deps-arm64 build
	cmake -S . -B $(ARM64_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DGW_WERROR=ON -DGW_BENCH=OFF
	cmake --build $(ARM64_BUILD) -j $(JOBS)
	cd $(ARM64_BUILD) && ctest $(CTEST_FLAGS) --timeout 600
	tests/scripts/cross_dumps.sh $(BUILD)/gatewarden $(ARM64_BUILD)/gatewarden-run

# The browser build into $(WEB_BUILD)/site: the libraries from Debian's source packages (built once
# into $(WEB_BUILD)/libs and reused while their versions stay), then the game, the page and the data.
web-deps:
	@missing=$$(for p in $(WEB_PACKAGES) $(WEB_EXTRA); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "installing: $$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi
	@# apt-get source needs deb-src lines for the archive the binaries come from.
	@apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:' || { \
	  echo "adding deb-src lines for Debian's archive"; \
	  sed 's/^Types: deb$$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | \
	    $(SUDO) tee /etc/apt/sources.list.d/gatewarden-deb-src.sources >/dev/null && $(SUDO) apt-get update -qq; }

web: deps web-deps
	tools/web_libs.sh $(WEB_BUILD)/libs $(JOBS)
	tools/web_build.sh $(WEB_BUILD) $(JOBS)

# Serves the built site on this machine only; open http://127.0.0.1:$(WEB_PORT)/ (a phone on the
# same network needs a server of its own choosing).
web-serve: web
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)/site

# Not part of `make test`: the node build plays every scripted level run with the same dumps as
# the x86-64 build, then headless chromium plays the page by touch (web/test_web.js).
test-web: build
	$(MAKE) web WEB_EXTRA="$(TEST_WEB_PACKAGES)"
	tests/scripts/cross_dumps.sh $(BUILD)/gatewarden $(WEB_BUILD)/game/gatewarden-run
	node web/test_web.js $(WEB_BUILD)/site tests/scripts $(WEB_BUILD)/screenshots
