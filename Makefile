# Two entry points: `make run` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test bench clean

deps:
	@tools/install-deps.sh deps/debian-packages.txt

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) > /dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The game alone: no tests or benchmarks are built before the window opens.
run: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target tarnel
	$(BUILD_DIR)/tarnel $(ARGS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Every benchmark and a drawn replay of every stage; rewrites bench/README.md's table.
bench: build
	@python3 tools/bench.py --build $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
