# The two commands a newcomer needs: `make` and `make test`.
BUILD      ?= build
TOOLCHAIN  ?= gcc
JOBS       ?= $(shell nproc)
CMAKE_ARGS := -G Ninja -DCMAKE_BUILD_TYPE=Release \
              -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchain-mingw-$(TOOLCHAIN).cmake \
              -DQX_ART=$(CURDIR)/$(BUILD)/art/qxart

.PHONY: all deps module art-tool art test bench sheet dump explore clang clean

all: module
	@/usr/bin/python3 scripts/summary.py $(BUILD)/QX_TBL07.dll

deps:
	@scripts/install-deps

module: deps art-tool
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

# The drawing program is a native (Linux) program.
art-tool: deps
	cmake -S art -B $(BUILD)/art -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD)/art -j $(JOBS)

# Redraws every picture into resources/.
art: art-tool
	$(BUILD)/art/qxart --out resources

test: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: module
	cmake --build $(BUILD) --target bench -j $(JOBS)
	scripts/wine-prefix.sh
	scripts/wine-run.sh \
	    $(BUILD)/bench/qxbench.exe $(BUILD)/QX_TBL07.dll

# The inspector on the built module (tools/qxdump runs it under Wine).
dump: module
	QX_BUILD=$(CURDIR)/$(BUILD) tools/qxdump $(BUILD)/QX_TBL07.dll

# Every resource of the built module, read back from it, on one sheet.
sheet: module
	QX_BUILD=$(CURDIR)/$(BUILD) /usr/bin/python3 tools/contact_sheet.py \
	    $(BUILD)/QX_TBL07.dll $(BUILD)/contact-sheet.png

# The explorer page of the built module; prints the path of its index.html.
explore: module
	QX_BUILD=$(CURDIR)/$(BUILD) tools/qxdump --html $(BUILD)/explore $(BUILD)/QX_TBL07.dll

# The same module from clang + lld 16 in build-clang, its whole test suite,
# and the module diff against the GCC build: it must find no difference.
clang: module
	scripts/install-deps clang
	cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Release \
	    -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchain-mingw-clang.cmake \
	    -DQX_ART=$(CURDIR)/$(BUILD)/art/qxart
	cmake --build build-clang -j $(JOBS)
	ctest --test-dir build-clang --output-on-failure -j $(JOBS)
	QX_BUILD=$(CURDIR)/$(BUILD) tools/qxdump --diff \
	    $(BUILD)/QX_TBL07.dll build-clang/QX_TBL07.dll

clean:
	rm -rf $(BUILD)
