# Sources of editor/ compiled into the shared code.
target_sources(LumidorV3 PRIVATE)
