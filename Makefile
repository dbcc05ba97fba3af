# Quick start: `make run` builds and starts the program here; `make test` runs every test layer.
BUILD ?= build
JOBS ?= $(shell nproc)
# Warnings are errors in the builds that make test runs; make run, make package and make windows
# on their own keep a new compiler's new warning a warning.
WERROR ?= OFF

.PHONY: run test build program sanitize-build tsan-build deps test-deps clean

# The program alone: no test libraries are needed to build and start it.
run: deps program
	./$(BUILD)/somorea

# Every layer through CTest: unit, behaviour, the real-desktop tests (also of the Windows program
# under Wine), the packaging and the fuzzer; first the unit, behaviour and Qt tests and the
# program's desktop tests of start-up, hanging, dragging and the end, built with
# AddressSanitizer and UBSan, and the tests of the parts that run on other threads built with
# ThreadSanitizer. The C++ files' format is one of the tests.
test: WERROR = ON
test: test-deps build sanitize-build tsan-build windows
	cd $(BUILD)-tsan && ctest --output-on-failure
	cd $(BUILD)-asan && ctest --output-on-failure -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

deps:
	scripts/install-deps run

test-deps:
	scripts/install-deps test

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOMOREA_TESTS=ON \
	  -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

program:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOMOREA_TESTS=OFF \
	  -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

sanitize-build:
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DSOMOREA_SANITIZE=ON \
	  -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR)
	cmake --build $(BUILD)-asan -j $(JOBS)

# Only the Qt tests' binary: the threaded parts are in the Qt backend.
tsan-build:
	cmake -S . -B $(BUILD)-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOMOREA_TSAN=ON \
	  -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR)
	cmake --build $(BUILD)-tsan -j $(JOBS) --target qt_tests

clean:
	rm -rf $(BUILD)

# The Debian packages from debian/ with dpkg-buildpackage -us -uc (the source package, the
# .deb and its debug symbols); they land in $(BUILD)/deb/.
.PHONY: package package-deps
package: deps package-deps
	JOBS=$(JOBS) packaging/build-deb $(BUILD)/deb

package-deps:
	scripts/install-deps package

# The native Windows program, cross-compiled with mingw-w64 into build-windows/somorea.exe;
# its tests run under Wine (tests/wine).
.PHONY: windows
windows:
	scripts/install-deps windows
	cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DSOMOREA_WIN32=ON -DSOMOREA_WITH_QT=OFF -DSOMOREA_TESTS=OFF \
	  -DCMAKE_COMPILE_WARNING_AS_ERROR=$(WERROR)
	cmake --build build-windows -j $(JOBS)
	@# The zip for Windows users: the program, help.txt (UTF-8 with a BOM and CR LF, as Notepad
	@# reads it everywhere) and a short readme. The help is the Linux program's up to its section
	@# on desktops without a tray (the dock's actions and the command line are Linux's), then the
	@# Windows program's own end.
	rm -rf build-windows/zip && mkdir -p build-windows/zip/somorea
	cp build-windows/somorea.exe build-windows/zip/somorea/
	printf '\357\273\277' > build-windows/zip/somorea/help.txt
	sed '/^■ トレイのないデスクトップでは$$/,$$d' help.txt | cat - packaging/windows/help-end.txt | \
	  sed 's/$$/\r/' >> build-windows/zip/somorea/help.txt
	printf '\357\273\277' > build-windows/zip/somorea/readme.txt
	sed 's/$$/\r/' build-windows/readme.txt >> build-windows/zip/somorea/readme.txt
	@# Named with the project's version, as CMake read it from project().
	version=$$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt) && \
	  cd build-windows/zip && rm -f ../somorea-$$version-windows-x64.zip && \
	  python3 -m zipfile -c ../somorea-$$version-windows-x64.zip somorea
