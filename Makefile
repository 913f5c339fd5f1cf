# The two commands a newcomer needs: `make` and `make test`; `make help`
# lists the others and the variables. Every target is a command, never a
# file: a name that is not one of them (`make tests`, `make build`) is an
# error.
#
# Any path works, for the checkout and for BUILD: spaces, quotes, '$',
# non-ASCII ('#' everywhere but in the build folder's path, where CMake
# refuses it). Make splits file names at spaces and expands '$', so no path
# is ever a make target or goes through a make function: each is taken as
# given ($(value ...)), resolved by scripts/build-folder, and quoted for the
# shell with sq wherever a recipe uses it.
sq = '$(subst ','\'',$(1))'
# The Makefile's own folder, wherever make runs (make -f PATH/Makefile).
hash := \#
src := $(shell p=$(call sq,$(value MAKEFILE_LIST)); p=$${p$(hash) }; cd -- "$$(dirname -- "$$p")" && pwd -P)
S := $(call sq,$(src))

# Given or not: the default is the checkout's build/, a given one is
# relative to the folder make runs in.
build_origin := $(origin BUILD)
## the build folder, relative to the folder make runs in (default: build in the checkout)
BUILD     ?= build
## the compiler of the module and tests: gcc (MinGW-w64 GCC) or clang (LLVM 16)
TOOLCHAIN ?= gcc
## parallel build and test jobs (default: the number of processors)
JOBS      ?= $(shell nproc)
## where make install puts bin/, include/ and lib/
PREFIX    ?= /usr/local
## a staging root make install writes PREFIX under (GNU convention; default none)
DESTDIR   ?=
# The model folder to build (models/README.md). Given, it is relative to
# the folder make runs in; the default, relative to the checkout, is named
# here only (CMake reads this line for its own default).
DEFAULT_MODEL := models/QX_TBL07
model_origin := $(origin MODEL)
## the model folder to build (default: models/QX_TBL07 of the checkout)
MODEL     ?= $(DEFAULT_MODEL)

commands := all deps module art-tool art test bench line examples sheet dump explore clang dist install \
            clean clean-prefix help
.PHONY: $(commands)

unknown := $(filter-out $(commands),$(MAKECMDGOALS))
ifneq ($(unknown),)
$(error no target '$(firstword $(unknown))': make help lists them)
endif

# The build folder: refused before anything runs if it is or holds the
# sources, lies in a folder git tracks, is a file, holds a character CMake
# cannot build under, or is a folder make did not make.
folder = $(S)/scripts/build-folder
build_given := $(if $(filter undefined,$(build_origin)),$(src)/build,$(value BUILD))
ifneq ($(MAKECMDGOALS),help)
build_dir := $(shell $(folder) check $(S) $(call sq,$(build_given)) 2>&1)
ifneq ($(.SHELLSTATUS),0)
$(error $(build_dir))
endif
endif
B := $(call sq,$(build_dir))
# The model: its folder, and its name from its model.cmake. A build folder
# serves one model: one configured for another is refused.
ifneq ($(filter-out help clean clean-prefix,$(or $(MAKECMDGOALS),all)),)
model_dir := $(shell cd -- $(call sq,$(if $(filter undefined,$(model_origin)),$(src)/$(DEFAULT_MODEL),$(value MODEL))) 2>/dev/null && pwd -P)
model_name := $(shell sed -n 's/^set(QX_MODEL_NAME \([A-Za-z0-9_]*\))$$/\1/p' $(call sq,$(model_dir))/model.cmake 2>/dev/null)
ifeq ($(model_name),)
$(error MODEL='$(value MODEL)' is no model folder: it has no model.cmake naming one (set(QX_MODEL_NAME NAME)))
endif
# How far the build folder is configured for the model: "configure", or
# nothing once it is.
build_state := $(shell $(folder) state $(S) $(B) $(call sq,$(model_dir)) $(call sq,$(DEFAULT_MODEL)) 2>&1)
ifneq ($(.SHELLSTATUS),0)
$(error $(build_state))
endif
endif
# make test and make clang build the same tree with clang beside it, held
# to the same rules.
C := $(call sq,$(build_dir)-clang)
ifneq ($(filter test clang clean,$(MAKECMDGOALS)),)
clang_dir := $(shell $(folder) check $(S) $(C) 2>&1)
ifneq ($(.SHELLSTATUS),0)
$(error $(clang_dir))
endif
endif
ifneq ($(filter test clang,$(MAKECMDGOALS)),)
clang_state := $(shell $(folder) state $(S) $(C) $(call sq,$(model_dir)) $(call sq,$(DEFAULT_MODEL)) 2>&1)
ifneq ($(.SHELLSTATUS),0)
$(error $(clang_state))
endif
endif

# The configure step's variables, one a line.
configure_args = -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=$(call sq,$(src)/cmake/toolchain-mingw-$(1).cmake) \
    -DQX_ART=$(call sq,$(build_dir)/art/qxart) \
    -DQX_MODEL=$(call sq,$(model_dir))
# CMake is configured once per build folder; after that, the build re-runs
# it whenever a CMakeLists.txt or a globbed folder changes.
configured = $(shell [ -f $(call sq,$(1)/build.ninja) ] && echo yes)
# The clang tree beside the build folder, configured once like it.
configure_clang = $(if $(clang_state),$(folder) mark $(S) $(C) && cmake -S $(S) -B $(C) $(call configure_args,clang))

# The Debian package sets (scripts/install-deps) each command needs; deps
# installs those of the commands asked for, once, before anything builds.
sets.all      := module
sets.module   := module
sets.art-tool := art
sets.art      := art
sets.test     := module tools art clang test
sets.bench    := module tools
sets.line     := module tools
sets.dump     := module tools
sets.sheet    := module tools
sets.explore  := module tools
sets.clang    := module tools art clang test
sets.dist     := module
sets.install  := module
sets.deps     := module tools art clang test

# A build step. dump and sheet print only what they produce, so there a
# step shows its output only when it fails.
step = $(if $(quiet),@out=$$($(1) 2>&1) || { printf '%s\n' "$$out" >&2; exit 1; },$(1))
dump sheet: quiet := 1

## build $(BUILD)/NAME.dll of the MODEL, print a summary (the default)
all: module
	@/usr/bin/python3 $(S)/scripts/summary.py $(B)/$(model_name).dll

## install the missing Debian packages of the commands asked for (as root; else say which)
deps:
	@$(S)/scripts/install-deps $(sort $(foreach goal,$(or $(MAKECMDGOALS),all),$(sets.$(goal))))

# The drawing program is built only for what runs it: make art, and the
# tests, which redraw every picture and compare.
## build module, test programs and inspector; no summary
module: deps
	$(if $(build_state),$(call step,$(folder) mark $(S) $(B) && \
	    cmake -S $(S) -B $(B) $(call configure_args,$(TOOLCHAIN))))
	$(call step,cmake --build $(B) -j $(JOBS))

## build the drawing program $(BUILD)/art/qxart
art-tool: deps
	$(if $(call configured,$(build_dir)/art),,$(call step,$(folder) mark $(S) $(B) && \
	    cmake -S $(S)/art -B $(B)/art -G Ninja -DCMAKE_BUILD_TYPE=Release))
	$(call step,cmake --build $(B)/art -j $(JOBS))

## redraw every picture of the default model into its resources/
art: art-tool
	$(B)/art/qxart --out $(S)/$(DEFAULT_MODEL)/resources

# test_second_toolchain builds the clang tree and runs its test programs,
# alongside the rest of the suite.
## build, then run the whole test suite under Wine, the clang build's programs too
test: all art-tool
	$(configure_clang)
	QX_CLANG_BUILD=$(C) ctest --test-dir $(B) --output-on-failure --no-label-summary -j $(JOBS)

## per-call costs of the getters against baselines; a line of 100 modules checked at once against one by one
bench: module
	cmake --build $(B) --target bench -j $(JOBS)
	$(S)/scripts/wine-prefix.sh
	$(S)/scripts/wine-run.sh $(B)/bench/qxbench.exe $(B)/$(model_name).dll
	/usr/bin/python3 $(S)/bench/line.py $(B)

## build every model folder under models/, check their modules in one command, write $(BUILD)/line/index.html
line: module
	cmake --build $(B) --target line-modules -j $(JOBS)
	$(S)/scripts/check-line $(B)

## write the output each example of README.md and tools/README.md shows from its run
examples: module art-tool
	cmake --build $(B) --target line-modules -j $(JOBS)
	QX_SOURCE_DIR=$(S) QX_BUILD_DIR=$(B) QX_ART=$(B)/art/qxart QXDUMP_FIXTURES=$(B)/tests/qxdump_fixtures \
	    PYTHONPATH=$(S)/tests/harness:$(S)/tests/fixtures_qxview:$(S)/tools \
	    /usr/bin/python3 -B $(S)/tests/test_examples.py --write $(B)/$(model_name).dll

## the inspector (tools/qxdump) on the built module
dump: module
	@QX_BUILD=$(B) $(S)/tools/qxdump $(B)/$(model_name).dll

## $(BUILD)/contact-sheet.png: every resource, read back
sheet: module
	@QX_BUILD=$(B) PYTHONPATH=$(S)/tools /usr/bin/python3 -P -B -m qxview.contact_sheet \
	    $(B)/$(model_name).dll $(B)/contact-sheet.png

## $(BUILD)/explore/index.html: the explorer page of the built module
explore: module
	@QX_BUILD=$(B) $(S)/tools/qxdump --html $(B)/explore $(B)/$(model_name).dll

# The same module from clang + lld 16 beside the build folder, its whole
# test suite, and the module diff against the GCC build: it must find no
# difference.
## build with clang/lld 16 into $(BUILD)-clang, run the whole suite there, diff
clang: module art-tool
	$(configure_clang)
	cmake --build $(C) -j $(JOBS)
	ctest --test-dir $(C) --output-on-failure --no-label-summary -j $(JOBS)
	QX_BUILD=$(B) $(S)/tools/qxdump --diff $(B)/$(model_name).dll $(C)/$(model_name).dll

## dist/NAME-<version>.zip of the MODEL: module, headers, import library, package, licence, changelog, host README, checksums
dist: module
	/usr/bin/python3 $(S)/scripts/dist.py $(B) $(S)/dist

## install the MODEL's module, header, import library and CMake package NAME under $(DESTDIR)$(PREFIX)
install: module
	DESTDIR=$(call sq,$(DESTDIR)) cmake --install $(B) --prefix $(call sq,$(PREFIX))

# The Wine prefix stays: every build tree and checkout of the user shares it,
# and making it again takes a while and 600 MB.
## remove what make, make test and make clang built: $(BUILD), $(BUILD)-clang (only folders make made)
clean:
	$(folder) clean $(S) $(B) $(C)

## remove the shared Wine prefix (made again by the next make test)
clean-prefix:
	$(S)/scripts/wine-prefix.sh --remove

## list these targets and the variables they take
help:
	@awk '/^## /{text=substr($$0,4); next} \
	    /^[a-z-]+:/ && text {sub(/:.*/, ""); printf "  make %-13s %s\n", $$0, text} \
	    /^[A-Z]+ +\?=/ && text {vars = vars sprintf("  %-15s %s\n", $$1, text)} \
	    {text=""} END {printf "\nvariables (make VARIABLE=value TARGET):\n%s", vars}' $(S)/Makefile
