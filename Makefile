# Two entry points: `make run` and `make test`. Both install what is missing first.
# Quiet: CMake's own makefiles run under this one, and would say every
# directory they enter and leave.
MAKEFLAGS += --no-print-directory
BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test bench clean promo-demo test-sanitize fuzz format-check tidy playtest web serve-web test-web bench-web package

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

# The cross-promotion with a local list of our own (tools/promo_demo.py);
# ARGS go to the game, e.g. ARGS="--headless --frames 100000 --screenshot promo.png".
promo-demo: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target tarnel
	@python3 tools/promo_demo.py --build $(BUILD_DIR) -- $(ARGS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Every benchmark and a drawn replay of every stage; rewrites bench/README.md's table.
bench: build
	@python3 tools/bench.py --build $(BUILD_DIR)

# Every stage played by its solution, its three-star play, idle and by 60
# rope-aware random plays; rewrites the table in docs/stages.md.
PLAYTEST_PLAYS ?= 60
playtest: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target tarnel
	@python3 tools/playtest.py --build $(BUILD_DIR) --plays $(PLAYTEST_PLAYS) --jobs $(JOBS) --windows --write docs/stages.md

clean:
	rm -rf $(BUILD_DIR)

# Hardening: the tests and every stage's solution under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the readers' fuzz targets (clang). Each in
# its own build folder; `make test` is untouched.
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1
FUZZ_TARGETS ?= json scene template sprite animation settings input_script build_list remote_settings image crosspromo_descriptor
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

test-sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNEL_SANITIZE=ON > /dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)
	@$(SANITIZER_ENV) tools/run-stage-solutions.sh $(SANITIZE_DIR)/tarnel

fuzz: deps
	@tools/install-deps.sh deps/fuzz-packages.txt
	@cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTARNEL_FUZZ=ON > /dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_all
	@fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS) "$(FUZZ_TARGETS)" $(FUZZ_JOBS)

# Habits, both run by .ci/run and both needing clang (apt-get install
# clang-format clang-tidy). format-check: every C++ file of the tree
# (tracked or new, not ignored) against .clang-format; one differing line
# fails it, and `clang-format -i FILE` fixes the file. tidy: .clang-tidy's
# checks on src/, tests/ and bench/, from a compile database made without
# precompiled headers (their flags are the compiler's own, which clang-tidy
# cannot read); one finding fails it. A file whose preprocessed text passed
# before is not checked again (tools/tidy.py).
TIDY_DIR ?= build-tidy

format-check:
	@command -v clang-format > /dev/null || { echo "make format-check needs clang-format: apt-get install clang-format"; exit 1; }
	@git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.cc' '*.h' '*.hpp' \
		| xargs -0 -r -P $(JOBS) -n 20 clang-format --dry-run --Werror \
		|| { echo "format-check: the lines above differ from .clang-format (clang-format -i FILE fixes them)"; exit 1; }
	@echo "format-check: clean"

tidy: deps
	@command -v clang-tidy > /dev/null || { echo "make tidy needs clang-tidy: apt-get install clang-tidy"; exit 1; }
	@cmake -S . -B $(TIDY_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON > /dev/null
	@python3 tools/tidy.py --build $(TIDY_DIR) --jobs $(JOBS) --files "^$(CURDIR)/(src|tests|bench)/"

# The browser build: emscripten and the libraries from Debian's sources
# (built once into build-web/, then cached), the game and our own page.
WEB_DIR ?= build-web
WEB_PORT ?= 8080
WEB_HOST ?= 127.0.0.1
# The sprite atlas is drawn by the desktop build's tool and packed with the assets.
web: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target tarnel_atlas
	@tools/web/install-toolchain.sh
	@JOBS=$(JOBS) tools/web/build-libs.sh $(CURDIR)/$(WEB_DIR)
	@NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_DIR)/game -DCMAKE_BUILD_TYPE=Release \
		-DTARNEL_WEB_PREFIX=$(CURDIR)/$(WEB_DIR)/prefix -DTARNEL_WEB_OUT=$(CURDIR)/$(WEB_DIR) \
		-DTARNEL_WEB_ATLAS=$(CURDIR)/$(BUILD_DIR)/atlas > /dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build $(WEB_DIR)/game -j $(JOBS)
	@python3 tools/web/page.py $(WEB_DIR)

# Serves the page on 127.0.0.1 (WEB_HOST=0.0.0.0 lets a phone on the same network in).
serve-web: web
	python3 tools/web/serve.py --host $(WEB_HOST) --port $(WEB_PORT) --dir $(WEB_DIR)

# Headless Chromium plays the page as a phone.
test-web: web
	python3 tools/web/test_web.py --dir $(WEB_DIR)

# Size, start-up and frame rate of the page; prints bench/README.md's web section.
bench-web: web
	python3 tools/web/bench_web.py --dir $(WEB_DIR)

# The desktop package: build/tarnel_<version>_<arch>.deb (installs to /usr).
package: build
	cd $(BUILD_DIR) && cpack
