"""A derived model folder composed over its base into a full model folder."""
