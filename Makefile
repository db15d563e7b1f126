# The two set-up commands: `make run` and `make test`.
BUILD ?= build
DIST ?= dist
JOBS ?= $(shell nproc)
# Arguments for the engine: make run ARGS='-game mygame'
ARGS ?=
# With no display the engine runs off-screen, so that it still starts.
HEADLESS := $(if $(DISPLAY)$(WAYLAND_DISPLAY),,SDL_VIDEODRIVER=offscreen)

.PHONY: run test deps build dist clean

run: dist
	cd $(DIST) && $(HEADLESS) ./engine $(ARGS)

test: dist
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

deps:
	./tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)

dist: build
	cmake --install $(BUILD) --prefix $(abspath $(DIST))

clean:
	rm -rf $(BUILD) $(DIST)
