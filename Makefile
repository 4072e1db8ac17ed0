# A thin front over CMake: `make demo` builds and analyses the bundled
# example, `make test` builds and runs every test, `make bench` measures.

BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE ?= cmake
# Extra settings for every configured tree, e.g. CMAKE_FLAGS=-DFOURFOLD_WERROR=ON
CMAKE_FLAGS ?=

.PHONY: all demo test test-sanitize bench fuzz clean check-tools install

all: $(BUILD)/fourfold

check-tools:
	@./tools/check-tools

$(BUILD)/Makefile: CMakeLists.txt | check-tools
	$(CMAKE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON $(CMAKE_FLAGS)

$(BUILD)/fourfold: $(BUILD)/Makefile FORCE
	$(CMAKE) --build $(BUILD) -j $(JOBS) --target fourfold

# make install PREFIX=DIR: bin/fourfold and share/man/man1/fourfold.1 under DIR.
PREFIX ?= /usr/local
install: $(BUILD)/fourfold
	$(CMAKE) --install $(BUILD) --prefix $(PREFIX)

demo: $(BUILD)/fourfold
	@./examples/run-demo $(BUILD)/fourfold

test: $(BUILD)/Makefile
	$(CMAKE) --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize: | check-tools
	$(CMAKE) -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DFOURFOLD_SANITIZE=ON $(CMAKE_FLAGS)
	$(CMAKE) --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS)

BENCH_BUILD ?= build-bench
bench: | check-tools
	@./tools/check-tools --bench
	$(CMAKE) -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DFOURFOLD_BENCH=ON
	$(CMAKE) --build $(BENCH_BUILD) -j $(JOBS)
	./bench/run-benchmarks $(BENCH_BUILD)

# Ten minutes of fuzzing with four processes (needs clang and its fuzzer
# runtime); findings go to fuzz-work/artifacts.
FUZZ_BUILD ?= build-fuzz
fuzz:
	CXX=clang++ $(CMAKE) -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFOURFOLD_FUZZ=ON -DBUILD_TESTING=OFF
	$(CMAKE) --build $(FUZZ_BUILD) -j $(JOBS) --target fourfold_fuzz
	mkdir -p fuzz-work/corpus fuzz-work/artifacts
	$(FUZZ_BUILD)/tests/fuzz/fourfold_fuzz -jobs=4 -workers=4 -max_total_time=600 -timeout=10 -max_len=4096 \
		-dict=tests/fuzz/genotype.dict -artifact_prefix=fuzz-work/artifacts/ fuzz-work/corpus tests/fuzz/corpus

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)

FORCE:
