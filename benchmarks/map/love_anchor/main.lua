-- The map scene of benchmarks/map/map_engine_scene.cpp drawn by LÖVE as a
-- measured anchor, the way a LÖVE game draws a tile map: the sixteen 16 x 16
-- tiles in one atlas image, one SpriteBatch per layer refilled with the
-- cells the camera sees every frame, and the 100 persons (16 x 32 sprites)
-- drawn after layer 1. Three 64 x 64 layers (layer 0 opaque tiles, layers 1
-- and 2 tiles with holes), the camera on the map's centre, unpaced. The
-- tiles, the sprite and the map are made here, from the same pattern and
-- random sequence as the engine's scene. Timed by loop.lua's frame counter.
--
-- Arguments: "scale" draws the 320 x 240 picture twice as large in a
-- 640 x 480 window; "nosleep" runs LÖVE's loop without its one-millisecond
-- sleep (loop.lua); "paced" draws at 60 frames a second (sleeping until each
-- frame's time, as the video anchor paces) for ten seconds instead of
-- counting unpaced frames.
local loop = require("loop")
loop.Choose()

local kTile, kTiles, kMapSize, kPersons = 16, 16, 64, 100
local kScreenWidth, kScreenHeight = 320, 240
local atlas, quads, batches, layers, sprite
local persons = {}
local camera_x, camera_y = 512 - kScreenWidth / 2, 512 - kScreenHeight / 2
local scaled, paced, count_frames, pace = false, false, nil, nil

-- The engine scene's generator: a 32-bit linear congruential sequence.
local seed = 99
local function Random()
    seed = (seed * 1664525 + 1013904223) % 4294967296
    return math.floor(seed / 256)
end

-- Tile t: red 20 + 23t, green and blue rising across and down; tiles 8 and
-- up have every fifth pixel transparent.
local function MakeAtlas()
    local data = love.image.newImageData(kTile * kTiles, kTile)
    for t = 0, kTiles - 1 do
        for y = 0, kTile - 1 do
            for x = 0, kTile - 1 do
                local i = y * kTile + x
                local alpha = (t >= 8 and i % 5 == 0) and 0 or 1
                data:setPixel(t * kTile + x, y, ((20 + 23 * t) % 256) / 255, math.floor(x * 255 / kTile) / 255,
                              math.floor(y * 255 / kTile) / 255, alpha)
            end
        end
    end
    return love.graphics.newImage(data)
end

local function MakeSprite()
    local data = love.image.newImageData(16, 32)
    for i = 0, 16 * 32 - 1 do
        data:setPixel(i % 16, math.floor(i / 16), 200 / 255, (i % 256) / 255, 40 / 255, (i % 7 ~= 0) and 1 or 0)
    end
    return love.graphics.newImage(data)
end

function love.load(args)
    for _, a in ipairs(args) do
        if a == "scale" then scaled = true end
        if a == "paced" then paced = true end
    end
    love.graphics.setDefaultFilter("nearest", "nearest")
    atlas = MakeAtlas()
    quads = {}
    for t = 0, kTiles - 1 do
        quads[t] = love.graphics.newQuad(t * kTile, 0, kTile, kTile, atlas:getDimensions())
    end
    layers, batches = {}, {}
    local visible = (math.floor(kScreenWidth / kTile) + 2) * (math.floor(kScreenHeight / kTile) + 2)
    for l = 0, 2 do
        local cells = {}
        for i = 0, kMapSize * kMapSize - 1 do
            cells[i] = l == 0 and Random() % 8 or 8 + Random() % 8
        end
        layers[l] = cells
        batches[l] = love.graphics.newSpriteBatch(atlas, visible, "stream")
    end
    for i = 0, kPersons - 1 do
        persons[i + 1] = {x = 512 - 150 + Random() % 300, y = 512 - 100 + 2 * i}
    end
    sprite = MakeSprite()
    count_frames = loop.FrameCounter()
    pace = loop.Pacer()
end

local function DrawLayer(l)
    local batch, cells = batches[l], layers[l]
    batch:clear()
    local first_x, first_y = math.floor(camera_x / kTile), math.floor(camera_y / kTile)
    local last_x = math.floor((camera_x + kScreenWidth - 1) / kTile)
    local last_y = math.floor((camera_y + kScreenHeight - 1) / kTile)
    for cy = first_y, last_y do
        for cx = first_x, last_x do
            batch:add(quads[cells[cy * kMapSize + cx]], cx * kTile - camera_x, cy * kTile - camera_y)
        end
    end
    love.graphics.draw(batch)
end

-- The persons in the order of their y, their base (the sprite's bottom
-- middle) on their position.
local function DrawPersons()
    for _, p in ipairs(persons) do
        love.graphics.draw(sprite, p.x - 8 - camera_x, p.y - 28 - camera_y)
    end
end

function love.draw()
    if scaled then love.graphics.scale(2, 2) end
    for l = 0, 2 do
        DrawLayer(l)
        if l == 1 then DrawPersons() end
    end
end

function love.update()
    if paced then return pace() end
    count_frames()
end
