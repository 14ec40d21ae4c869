# The two commands a newcomer needs: `make run` and `make test`.
.PHONY: deps configure build test test-fuzz test-windows run package clean

PRESET ?= default
# Tests run side by side, one a core: each end-to-end test has an X server
# and a virtual adapter of its own.
JOBS ?= $(shell nproc)

deps:
	@scripts/install-deps

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET)

test: build
	ctest --preset $(PRESET) --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-fuzz

# The fuzz targets need clang's libFuzzer; they get a build of their own and
# run briefly on their seed corpora.
test-fuzz: deps
	@if [ -f fuzz/CMakeLists.txt ]; then \
	  cmake --preset fuzz && cmake --build --preset fuzz && \
	  ctest --preset fuzz --output-on-failure; \
	fi

# The core, the adapter link and the command-line programs built for Windows
# with mingw-w64 and tested under wine, in build-windows/ with a wine prefix
# of its own (scripts/wine-session starts and stops its wine server).
test-windows:
	@scripts/install-deps --windows
	cmake --preset windows
	cmake --build --preset windows
	scripts/wine-session $(CURDIR)/build-windows/wine-prefix ctest --preset windows --output-on-failure

run: build
	@scripts/run-manager

# The Debian package, from the build tree above: build/korvex-manager_<version>_<arch>.deb
package: build
	cmake --build --preset $(PRESET) --target package

clean:
	rm -rf build build-debug build-asan build-tsan build-fuzz build-windows
