# QX_TBL09 with a change of every kind a derived folder can state: rows of
# an array, of a block and of the two macro lists, a table file of its own,
# header sizes and sharing, strings, a picture and the banner by
# statement, an added resource and version block lines.
set(QX_MODEL_BASE ../../../models/QX_TBL09)
set(QX_MODEL_NAME QX_TBL09)
