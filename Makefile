# A thin front over CMake: `make demo` builds and analyses the bundled
# example, `make test` builds and runs every test, `make bench` measures.

BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE ?= cmake
# Extra settings for every configured tree, e.g. CMAKE_FLAGS=-DFOURFOLD_WERROR=ON
CMAKE_FLAGS ?=

.PHONY: all demo test test-sanitize bench bench-scale fuzz clean check-tools install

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

# The genomic-scale cases on every thread count (half an hour and more).
bench-scale: bench
	./bench/scale-benchmarks $(BENCH_BUILD)

# Fuzzing one reader (needs clang and its fuzzer runtime):
#   make fuzz                      the letter target (the dialogue)
#   make fuzz FUZZ_READER=vcf      vcf, dosage, sizes, populations or labels
# Ten minutes with four processes by default (FUZZ_TIME seconds per
# process, FUZZ_JOBS processes); new inputs go to fuzz-work/READER/corpus,
# findings to fuzz-work/READER/artifacts.
FUZZ_BUILD ?= build-fuzz
FUZZ_READER ?= letters
FUZZ_TIME ?= 600
FUZZ_JOBS ?= 4
ifeq ($(FUZZ_READER),letters)
FUZZ_TARGET = fourfold_fuzz
FUZZ_DICT = tests/fuzz/genotype.dict
FUZZ_SEEDS = tests/fuzz/corpus
else
FUZZ_TARGET = fourfold_fuzz_$(FUZZ_READER)
FUZZ_DICT = tests/fuzz/$(FUZZ_READER).dict
FUZZ_SEEDS = tests/fuzz/corpus-$(FUZZ_READER)
endif
FUZZ_WORK = fuzz-work/$(FUZZ_READER)
fuzz:
	@case "$(FUZZ_READER)" in letters|vcf|dosage|sizes|populations|labels) ;; \
	  *) echo "FUZZ_READER is letters, vcf, dosage, sizes, populations or labels, not '$(FUZZ_READER)'" >&2; exit 2 ;; esac
	CXX=clang++ $(CMAKE) -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFOURFOLD_FUZZ=ON -DBUILD_TESTING=OFF
	$(CMAKE) --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGET)
	mkdir -p $(FUZZ_WORK)/corpus $(FUZZ_WORK)/artifacts
	cd $(FUZZ_WORK) && $(abspath $(FUZZ_BUILD))/tests/fuzz/$(FUZZ_TARGET) -jobs=$(FUZZ_JOBS) -workers=$(FUZZ_JOBS) \
		-max_total_time=$(FUZZ_TIME) -timeout=10 -max_len=4096 -dict=$(abspath $(FUZZ_DICT)) \
		-artifact_prefix=artifacts/ corpus $(abspath $(FUZZ_SEEDS))

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)

FORCE:
