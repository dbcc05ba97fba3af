# Quick start: `make run` builds and starts the program here; `make test` runs every test layer.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test build sanitize-build deps test-deps clean

run: deps build
	./$(BUILD)/somorea

# Every layer through CTest: unit, behaviour, the real-desktop tests and the fuzzer; then the
# unit and behaviour tests again under AddressSanitizer and UBSan.
test: test-deps build sanitize-build
	cd $(BUILD)-asan && ctest --output-on-failure -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

deps:
	scripts/install-deps run

test-deps:
	scripts/install-deps test

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

sanitize-build:
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DSOMOREA_WITH_QT=OFF -DSOMOREA_SANITIZE=ON
	cmake --build $(BUILD)-asan -j $(JOBS)

clean:
	rm -rf $(BUILD)

# The Debian package (cpack's DEB generator); the .deb lands in $(BUILD)/.
.PHONY: package package-deps
package: package-deps build
	cd $(BUILD) && cpack -G DEB

package-deps:
	scripts/install-deps package

# The native Windows program, cross-compiled with mingw-w64 into build-windows/somorea.exe;
# its tests run under Wine (tests/wine).
.PHONY: windows
windows:
	scripts/install-deps windows
	cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DSOMOREA_WIN32=ON -DSOMOREA_WITH_QT=OFF -DSOMOREA_TESTS=OFF
	cmake --build build-windows -j $(JOBS)
