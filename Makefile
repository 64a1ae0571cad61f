# The two commands: `make demo` and `make test`; `make bench` measures,
# `make fuzz` fuzzes every parser (FUZZ_SECONDS each, all at once),
# `make install` installs into PREFIX and `make deb` builds the Debian package. scripts/install-deps holds the Debian
# packages each needs and installs those that are missing.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD := build
DEMO := $(BUILD)/demo
PREFIX ?= $(HOME)/.local
FUZZ_SECONDS ?= 60
FUZZ := $(BUILD)/fuzz

.PHONY: all vope demo test bench fuzz fuzz-build fuzz-seeds install deb clean

all: vope

vope:
	@scripts/install-deps demo
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target vope make_demo_log

# A ready program directory: the program, vope.cfg, keyword, help, header, footer and
# template files (Shift-JIS, CR LF), and the sample logs.
demo: vope
	rm -rf $(DEMO) && mkdir -p $(DEMO)
	cp $(BUILD)/vope $(DEMO)/vope
	for f in demo/files/*; do \
	  iconv -f UTF-8 -t CP932 "$$f" | sed 's/$$/\r/' > $(DEMO)/$$(basename "$$f") || exit 1; \
	done
	$(BUILD)/make_demo_log $(DEMO)
	cd $(DEMO) && ./vope

test:
	@scripts/install-deps test
	cmake -S . -B $(BUILD)/asan -DCMAKE_BUILD_TYPE=Debug -DVOPE_SANITIZE=ON -DVOPE_TESTS=ON >/dev/null
	cmake --build $(BUILD)/asan -j $(JOBS)
	cd $(BUILD)/asan && ctest --output-on-failure -j $(JOBS)

bench:
	@scripts/install-deps bench
	cmake -S . -B $(BUILD)/bench -DCMAKE_BUILD_TYPE=Release -DVOPE_BENCH=ON >/dev/null
	cmake --build $(BUILD)/bench -j $(JOBS) --target vope scan_bench scan_probe search_bench screen_bench marks_bench
	$(BUILD)/bench/scan_bench $(BUILD)/bench
	$(BUILD)/bench/search_bench
	$(BUILD)/bench/screen_bench
	$(BUILD)/bench/marks_bench

# The fuzz targets (clang, libFuzzer, ASan and UBSan; see fuzz/CMakeLists.txt),
# the check that their copy of the sources keeps the program's Shift-JIS texts,
# and a run of every target FUZZ_SECONDS long on its corpus.
fuzz-build:
	@scripts/install-deps fuzz
	cmake -S . -B $(FUZZ) -DVOPE_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(FUZZ) -j $(JOBS)
	scripts/fuzz-check-copy $(FUZZ)/cp932

fuzz: fuzz-build
	scripts/fuzz-run $(FUZZ_SECONDS) $(FUZZ)

# Writes the seed corpora in fuzz/corpus/ anew from fuzz/seeds/make_seeds.cpp.
fuzz-seeds: fuzz-build
	$(FUZZ)/fuzz/fuzz_seeds fuzz/corpus

# The program directory PREFIX/share/vope (the user's files there are kept),
# the link PREFIX/bin/vope and the man page PREFIX/share/man/man1/vope.1.
install: vope
	scripts/install-vope "$(PREFIX)" $(BUILD)/vope demo/files vope.1

# The Debian package build/deb/vope_VERSION_ARCH.deb (packaging/package.cmake):
# install it with `sudo apt install ./build/deb/vope_*.deb`.
deb:
	@scripts/install-deps deb
	cmake -S . -B $(BUILD)/deb -DCMAKE_BUILD_TYPE=Release -DVOPE_PACKAGE=ON >/dev/null
	cmake --build $(BUILD)/deb -j $(JOBS)
	cd $(BUILD)/deb && cpack -G DEB

clean:
	rm -rf $(BUILD)
