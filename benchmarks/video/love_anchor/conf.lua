-- The LÖVE anchors' window: the engine's 320 x 240 screen, or twice as
-- large with "scale" in the arguments; no vertical sync.
function love.conf(t)
    t.window.title = "Talvek benchmark anchor (LÖVE)"
    t.window.vsync = 0
    t.window.width = 320
    t.window.height = 240
    for _, a in ipairs(arg) do
        if a == "scale" then
            t.window.width = 640
            t.window.height = 480
        end
    end
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
end
