# Sources of presets/ compiled into the shared code.
target_sources(LumidorV3 PRIVATE)
