# The two commands: `make demo` and `make test`; `make bench` measures.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD := build
DEMO := $(BUILD)/demo

.PHONY: all vope demo test bench clean

all: vope

vope:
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
	cd $(DEMO) && ./vope sample.log

test:
	cmake -S . -B $(BUILD)/asan -DCMAKE_BUILD_TYPE=Debug -DVOPE_SANITIZE=ON -DVOPE_TESTS=ON >/dev/null
	cmake --build $(BUILD)/asan -j $(JOBS)
	cd $(BUILD)/asan && ctest --output-on-failure -j $(JOBS)

bench:
	cmake -S . -B $(BUILD)/bench -DCMAKE_BUILD_TYPE=Release -DVOPE_BENCH=ON >/dev/null
	cmake --build $(BUILD)/bench -j $(JOBS) --target vope scan_bench scan_probe search_bench screen_bench
	$(BUILD)/bench/scan_bench $(BUILD)/bench
	$(BUILD)/bench/search_bench
	$(BUILD)/bench/screen_bench

clean:
	rm -rf $(BUILD)
