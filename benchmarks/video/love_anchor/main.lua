-- The scene benchmark of benchmarks/video/scene, drawn by LÖVE as a measured
-- anchor: 2,000 blits of 16 x 16 images (four images, 500 in a row each) and
-- 200 strings of the engine's system font (as a LÖVE image font, see
-- make_image_font.py) per frame, unpaced. One second of warming up, then
-- frames are counted for five seconds and the rate is printed.
--
-- With "paced" in the arguments it is the anchor of benchmarks/video/paced
-- instead: a moving rectangle and a line of text a frame at 60 frames a
-- second (sleeping until each frame's time), for ten seconds. With "nosleep"
-- LÖVE's loop runs without its one-millisecond sleep a frame (loop.lua).
local loop = require("loop")
loop.Choose()
local kBlits, kStrings, kImages = 2000, 200, 4
local images, font
local frame, count_frames, pace = 0, nil, nil
local scaled, paced = false, false

local function MakeImage(k)
    local data = love.image.newImageData(16, 16)
    for y = 0, 15 do
        for x = 0, 15 do
            local r, g, b, a = 40 * k, 255 - 50 * k, 128, 255
            if (x + y + k) % 5 == 0 then r, g, b, a = 255, 255, 255, 128 end
            if x == y or x == 15 - y then r, g, b, a = 0, 0, 0, 0 end
            data:setPixel(x, y, r / 255, g / 255, b / 255, a / 255)
        end
    end
    return love.graphics.newImage(data)
end

function love.load(args)
    for _, a in ipairs(args) do
        if a == "scale" then scaled = true end
        if a == "paced" then paced = true end
    end
    love.graphics.setDefaultFilter("nearest", "nearest")
    images = {}
    for k = 0, kImages - 1 do images[#images + 1] = MakeImage(k) end
    local glyphs = love.filesystem.read("glyphs.txt"):gsub("\n$", "")
    font = love.graphics.newImageFont("font.png", glyphs)
    love.graphics.setFont(font)
    count_frames = loop.FrameCounter()
    pace = loop.Pacer()
end

local function DrawPaced()
    love.graphics.setColor(40 / 255, 80 / 255, 200 / 255)
    love.graphics.rectangle("fill", (frame * 3) % 300, 100, 20, 20)
    love.graphics.setColor(1, 1, 1)
    love.graphics.print("Frame " .. frame, 10, 10)
    frame = frame + 1
end

function love.draw()
    if scaled then love.graphics.scale(2, 2) end
    if paced then return DrawPaced() end
    local width, height = 320 - 16, 240 - 16
    local per_image = kBlits / kImages
    for i = 0, kBlits - 1 do
        local n = i + frame
        love.graphics.draw(images[math.floor(i / per_image) + 1], (n * 37) % width, (n * 53) % height)
    end
    for s = 0, kStrings - 1 do
        local m = s + frame
        love.graphics.print("Score " .. (s * 1237) .. "  Level " .. (s % 10), (m * 29) % (width - 100), (m * 17) % height)
    end
    frame = frame + 1
end

function love.update()
    if paced then return pace() end
    count_frames()
end
