# The two commands a newcomer needs: `make` and `make test`; `make help`
# lists the others. Every target is a command, never a file: a name that is
# not one of them (`make tests`, `make build`) is an error.
BUILD      ?= build
TOOLCHAIN  ?= gcc
JOBS       ?= $(shell nproc)
# BUILD may be relative or absolute; what runs elsewhere (CMake's cache, the
# inspector's wrapper) gets it absolute.
build_dir  := $(abspath $(BUILD))
# The model folder to build (models/README.md): the top of the tree is
# QX_TBL07's. A build folder serves one model; another one is refused.
MODEL      ?= .
model_dir  := $(abspath $(MODEL))
model_name := $(shell sed -n 's/^set(QX_MODEL_NAME \([A-Za-z0-9_]*\))$$/\1/p' $(model_dir)/model.cmake 2>/dev/null)
module     := $(BUILD)/$(model_name).dll
CMAKE_ARGS := -G Ninja -DCMAKE_BUILD_TYPE=Release \
              -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchain-mingw-$(TOOLCHAIN).cmake \
              -DQX_ART=$(build_dir)/art/qxart -DQX_MODEL=$(model_dir)

commands := all deps module art-tool art test bench sheet dump explore clang clean clean-prefix help
.PHONY: $(commands)

unknown := $(filter-out $(commands),$(MAKECMDGOALS))
ifneq ($(unknown),)
$(error no target '$(firstword $(unknown))': make help lists them)
endif
# `make clean` removes the build folder: it must not hold the sources, and
# a folder that exists must be one CMake configured.
ifneq ($(or $(filter /,$(build_dir)),$(filter $(build_dir)/%,$(CURDIR)/)),)
$(error BUILD='$(BUILD)' is or holds the source folder: name a folder of its own)
endif
ifneq ($(and $(filter clean,$(MAKECMDGOALS)),$(wildcard $(build_dir))),)
ifeq ($(wildcard $(build_dir)/CMakeCache.txt $(build_dir)/art/CMakeCache.txt),)
$(error $(BUILD) holds no CMakeCache.txt, so it is not a build folder: left alone)
endif
endif

ifneq ($(filter-out clean clean-prefix help,$(or $(MAKECMDGOALS),all)),)
ifeq ($(model_name),)
$(error MODEL='$(MODEL)' is no model folder: its model.cmake names no model (set(QX_MODEL_NAME NAME)))
endif
configured_model := $(shell sed -n 's/^QX_MODEL:PATH=//p' $(build_dir)/CMakeCache.txt 2>/dev/null)
ifneq ($(filter-out $(model_dir),$(configured_model)),)
$(error $(BUILD) is configured for the model in $(configured_model), not $(model_dir): name another BUILD=, or make clean first)
endif
endif

# A build step. dump and sheet print only what they produce, so there a
# step shows its output only when it fails.
step = $(if $(quiet),@out=$$($(1) 2>&1) || { printf '%s\n' "$$out" >&2; exit 1; },$(1))
dump sheet explore: quiet := 1

## build $(BUILD)/NAME.dll of MODEL (default QX_TBL07), print a summary (the default)
all: module
	@/usr/bin/python3 scripts/summary.py $(module)

## install missing Debian packages (as root; else say which)
deps:
	@scripts/install-deps

## build module, test programs and inspector; no summary
module: deps art-tool $(BUILD)/build.ninja
	$(call step,cmake --build $(BUILD) -j $(JOBS))

## build the drawing program $(BUILD)/art/qxart
art-tool: deps $(BUILD)/art/build.ninja
	$(call step,cmake --build $(BUILD)/art -j $(JOBS))

# CMake is configured once per build folder; after that, the build re-runs
# it whenever a CMakeLists.txt or a globbed folder changes.
$(BUILD)/build.ninja: | deps
	$(call step,cmake -S . -B $(BUILD) $(CMAKE_ARGS))

$(BUILD)/art/build.ninja: | deps
	$(call step,cmake -S art -B $(BUILD)/art -G Ninja -DCMAKE_BUILD_TYPE=Release)

## redraw every picture into resources/
art: art-tool
	$(BUILD)/art/qxart --out resources

## build, then run the whole test suite under Wine
test: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

## per-call costs of the getters against baselines
bench: module
	cmake --build $(BUILD) --target bench -j $(JOBS)
	scripts/wine-prefix.sh
	scripts/wine-run.sh \
	    $(BUILD)/bench/qxbench.exe $(module)

## the inspector (tools/qxdump) on the built module
dump: module
	@QX_BUILD=$(build_dir) tools/qxdump $(module)

## $(BUILD)/contact-sheet.png: every resource, read back
sheet: module
	@QX_BUILD=$(build_dir) /usr/bin/python3 tools/contact_sheet.py \
	    $(module) $(BUILD)/contact-sheet.png

## $(BUILD)/explore/index.html: the explorer page of the built module
explore: module
	@QX_BUILD=$(build_dir) tools/qxdump --html $(BUILD)/explore $(module)

# The same module from clang + lld 16 in build-clang, its whole test suite,
# and the module diff against the GCC build: it must find no difference.
## build with clang/lld 16 into build-clang (installing them if missing), test, diff
clang: module
	scripts/install-deps clang
	cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Release \
	    -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchain-mingw-clang.cmake \
	    -DQX_ART=$(build_dir)/art/qxart -DQX_MODEL=$(model_dir)
	cmake --build build-clang -j $(JOBS)
	ctest --test-dir build-clang --output-on-failure -j $(JOBS)
	QX_BUILD=$(build_dir) tools/qxdump --diff \
	    $(module) build-clang/$(model_name).dll

# The Wine prefix stays: every build tree and checkout of the user shares it,
# and making it again takes a while and 600 MB.
## remove what make and make clang built: $(BUILD), build-clang
clean:
	rm -rf $(BUILD) build-clang

## remove the shared Wine prefix (made again by the next make test)
clean-prefix:
	scripts/wine-prefix.sh --remove

## list these targets
help:
	@awk '/^## /{text=substr($$0,4); next} /^[a-z-]+:/ && text {sub(/:.*/, ""); \
	    printf "  make %-13s %s\n", $$0, text} {text=""}' $(firstword $(MAKEFILE_LIST)) \
	    | sed 's|$$(BUILD)|$(BUILD)|g'
