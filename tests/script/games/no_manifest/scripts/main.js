// The folder has no game.gdf.
