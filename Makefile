# Quick start: `make run` builds and starts the program here; `make test` runs every test layer.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test build deps test-deps clean

run: deps build
	./$(BUILD)/somorea

test: test-deps build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

deps:
	scripts/install-deps run

test-deps:
	scripts/install-deps test

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

clean:
	rm -rf $(BUILD)
