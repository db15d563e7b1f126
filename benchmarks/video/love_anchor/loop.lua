-- What the LÖVE anchors share: LÖVE's own main loop (love.run of LÖVE 11)
-- without the one-millisecond sleep at the end of every frame, for anchors
-- run with "nosleep" in their arguments (the sleep caps an unpaced frame
-- rate, so both ways are measured), the frame counter of the unpaced anchors
-- and the pacer of the paced ones.
local loop = {}

function loop.Arguments()
    local seen = {}
    for _, a in ipairs(arg or {}) do seen[a] = true end
    return seen
end

function loop.RunWithoutSleep()
    if love.load then love.load(love.arg.parseGameArguments(arg), arg) end
    if love.timer then love.timer.step() end
    local dt = 0
    return function()
        if love.event then
            love.event.pump()
            for name, a, b, c, d, e, f in love.event.poll() do
                if name == "quit" then
                    if not love.quit or not love.quit() then return a or 0 end
                end
                love.handlers[name](a, b, c, d, e, f)
            end
        end
        if love.timer then dt = love.timer.step() end
        if love.update then love.update(dt) end
        if love.graphics and love.graphics.isActive() then
            love.graphics.origin()
            love.graphics.clear(love.graphics.getBackgroundColor())
            if love.draw then love.draw() end
            love.graphics.present()
        end
    end
end

-- An update function for unpaced anchors: one second of warming up, then
-- frames are counted for five seconds, the rate is printed and LÖVE quits.
function loop.FrameCounter()
    local start, frames, warm = love.timer.getTime(), 0, true
    return function()
        local now = love.timer.getTime()
        if warm then
            if now - start >= 1 then
                warm, start, frames = false, now, 0
            end
            return
        end
        frames = frames + 1
        if now - start >= 5 then
            print(string.format("fps: %.1f (%d frames in %d ms, window %dx%d)", frames / (now - start), frames,
                                (now - start) * 1000, love.graphics.getWidth(), love.graphics.getHeight()))
            love.event.quit()
        end
    end
end

-- An update function for paced anchors: sleeps until the next sixtieth of a
-- second (counted from the first call, so late frames do not shift the rest)
-- and quits LÖVE ten seconds after the function was made.
function loop.Pacer()
    local start, next_frame = love.timer.getTime(), 0
    return function()
        local now = love.timer.getTime()
        if now - start >= 10 then love.event.quit() end
        if next_frame == 0 then next_frame = now end
        next_frame = next_frame + 1 / 60
        if next_frame > now then love.timer.sleep(next_frame - now) end
    end
end

-- Replaces love.run when the arguments ask for it.
function loop.Choose()
    if loop.Arguments()["nosleep"] then love.run = loop.RunWithoutSleep end
end

return loop
