// The numbered application texts: the built-in names (1 to 171) and the
// English language table (174 to 975). Generated once from the text list;
// edit the entries here.
#include "app/app_texts_internal.h"

namespace mv {

// Entry n is text n; entry 0 and numbers not listed are empty.
const char16_t* const kBuiltinTexts[kBuiltinTextCount] = {
    u"",  // 0
    u"Samples",  // 1
    u"Libraries",  // 2
    u"Libraries",  // 3
    u"Help",  // 4
    u"Textures",  // 5
    u"Dicts",  // 6
    u"Blank Drawing.mvt",  // 7
    u"Mavelin Help",  // 8
    u"https://www.halvard.example/search?q=",  // 9
    u"",  // 10
    u"https://www.halvard.example/mavelin/whatsnew",  // 11
    u"https://www.halvard.example/mavelin/help",  // 12
    u"",  // 13
    u"",  // 14
    u"",  // 15
    u"https://www.halvard.example/",  // 16
    u"mailto:support@halvard.example",  // 17
    u"400%",  // 18
    u"200%",  // 19
    u"150%",  // 20
    u"125%",  // 21
    u"100%",  // 22
    u"75%",  // 23
    u"50%",  // 24
    u"EndPoints",  // 25
    u"BeginX",  // 26
    u"BeginY",  // 27
    u"EndX",  // 28
    u"EndY",  // 29
    u"Transform",  // 30
    u"Width",  // 31
    u"Height",  // 32
    u"Angle",  // 33
    u"GPinX",  // 34
    u"GPinY",  // 35
    u"FlipX",  // 36
    u"FlipY",  // 37
    u"LocPinX",  // 38
    u"LocPinY",  // 39
    u"Glue Info",  // 40
    u"ConnectObjBegin",  // 41
    u"ConnectObjEnd",  // 42
    u"ConnectTypeBegin",  // 43
    u"ConnectTypeEnd",  // 44
    u"Geometry",  // 45
    u"Start",  // 46
    u"LineTo",  // 47
    u"ArcTo",  // 48
    u"EllipseTo",  // 49
    u"SplineStart",  // 50
    u"SplineKnot",  // 51
    u"Name",  // 52
    u"Visible",  // 53
    u"Filled",  // 54
    u"X",  // 55
    u"Y",  // 56
    u"A",  // 57
    u"B",  // 58
    u"C",  // 59
    u"D",  // 60
    u"Controls",  // 61
    u"XDyn",  // 62
    u"YDyn",  // 63
    u"XBehaviour",  // 64
    u"YBehaviour",  // 65
    u"Comment",  // 66
    u"Connect",  // 67
    u"Variables",  // 68
    u"Actions",  // 69
    u"Action",  // 70
    u"Menu",  // 71
    u"Prompt",  // 72
    u"Checked",  // 73
    u"Disabled",  // 74
    u"Custom Properties",  // 75
    u"Label",  // 76
    u"Prompt",  // 77
    u"Type",  // 78
    u"Format",  // 79
    u"Value",  // 80
    u"Invisible",  // 81
    u"Verify",  // 82
    u"Line Properties",  // 83
    u"LinePattern",  // 84
    u"LineWeight",  // 85
    u"LineColor",  // 86
    u"LineAlpha",  // 87
    u"LineBegin",  // 88
    u"LineEnd",  // 89
    u"LineEndsSize",  // 90
    u"Fill Format",  // 91
    u"FillPattern",  // 92
    u"FillPatColor",  // 93
    u"FillColor",  // 94
    u"ShadowPattern",  // 95
    u"ShadowPatColor",  // 96
    u"ShadowColor",  // 97
    u"FillPatAlpha",  // 98
    u"FillAlpha",  // 99
    u"ShadowPatAlpha",  // 100
    u"ShadowAlpha",  // 101
    u"Miscellaneous",  // 102
    u"ObjHandles",  // 103
    u"AlignBox",  // 104
    u"NonPrinting",  // 105
    u"ResizeBehaviour",  // 106
    u"CtrlHandles",  // 107
    u"ShowText",  // 108
    u"Protection",  // 109
    u"LockWidth",  // 110
    u"LockHeight",  // 111
    u"LockMoveX",  // 112
    u"LockMoveY",  // 113
    u"LockBegin",  // 114
    u"LockEnd",  // 115
    u"LockVertex",  // 116
    u"LockFlipX",  // 117
    u"LockFlipY",  // 118
    u"LockRotate",  // 119
    u"LockDelete",  // 120
    u"LockAspect",  // 121
    u"LockCalcWH",  // 122
    u"Text Transform",  // 123
    u"TextWidth",  // 124
    u"TextHeight",  // 125
    u"TextAngle",  // 126
    u"TextGPinX",  // 127
    u"TextGPinY",  // 128
    u"TextFlipX",  // 129
    u"TextFlipY",  // 130
    u"TextPinX",  // 131
    u"TextPinY",  // 132
    u"Character Format",  // 133
    u"CharCount",  // 134
    u"Font",  // 135
    u"Language",  // 136
    u"Size",  // 137
    u"Color",  // 138
    u"Alpha",  // 139
    u"Style",  // 140
    u"Pos",  // 141
    u"Spacing",  // 142
    u"Hyperlink",  // 143
    u"Paragraph Format",  // 144
    u"HAlign",  // 145
    u"FirstInd",  // 146
    u"LeftInd",  // 147
    u"RightInd",  // 148
    u"BeforeSpacing",  // 149
    u"AfterSpacing",  // 150
    u"LineSpacing",  // 151
    u"Text Block Format",  // 152
    u"VAlign",  // 153
    u"TopMargin",  // 154
    u"BottomMargin",  // 155
    u"TextBkgnd",  // 156
    u"LeftMargin",  // 157
    u"RightMargin",  // 158
    u"TextBkgndAlpha",  // 159
    u"DefaultTabStop",  // 160
    u"Text Tabs Table",  // 161
    u"TabPos",  // 162
    u"TabAlign",  // 163
    u"Text Field",  // 164
    u"TheText",  // 165
    u"Shape Properties",  // 166
    u"GPin:",  // 167
    u"LocPin:",  // 168
    u"No Formula",  // 169
    u"Mavelin Prime Manual.pdf",  // 170
    u"Mavelin Prime Keyboard Shortcuts Mac OS X.pdf",  // 171
};

// Position p holds text p + 173.
const char16_t* const kEnglishTexts[kLanguageTextCount] = {
    u"",  // 173
    u"Page",  // 174
    u"ObjID",  // 175
    u"Can't convert connector into 2-Dimensional object.",  // 176
    u"Format Behavior",  // 177
    u"Layer",  // 178
    u"Layer properties don't allow to execute this command.",  // 179
    u"#ERROR!",  // 180
    u"Can't Undo",  // 181
    u"&Undo",  // 182
    u"\tCtrl+Z",  // 183
    u"Can't Redo",  // 184
    u"&Redo",  // 185
    u"\tCtrl+Y",  // 186
    u" Group ",  // 187
    u" UnGroup ",  // 188
    u" Delete Page ",  // 189
    u" Add Page ",  // 190
    u" Set Page Name",  // 191
    u" Add Object ",  // 192
    u" Delete Object",  // 193
    u" Size Object ",  // 194
    u" Edit Figure(s) ",  // 195
    u" Add Connect ",  // 196
    u" Move Connect Dot",  // 197
    u" Add Control",  // 198
    u" Add Variable ",  // 199
    u" Add Action ",  // 200
    u" Action",  // 201
    u" Add Custom Property ",  // 202
    u" Property",  // 203
    u" Modify Connect ",  // 204
    u" Flip Horizontal ",  // 205
    u" Flip Vertical",  // 206
    u" Set Pin ",  // 207
    u" Line Style ",  // 208
    u" Line Properties ",  // 209
    u" Fill Style ",  // 210
    u" Fill Properties ",  // 211
    u" Protection Properties ",  // 212
    u" Behavior Properties ",  // 213
    u" Double-Click Action ",  // 214
    u" Move Object ",  // 215
    u" Rotate Object ",  // 216
    u" Modify Text Block ",  // 217
    u" Modify Text Properties ",  // 218
    u" Set Text ",  // 219
    u" Modify Text ",  // 220
    u" Delete Text ",  // 221
    u" Set Formula or Name ",  // 222
    u" Modify Control ",  // 223
    u" Send to Front ",  // 224
    u" Send To Back ",  // 225
    u" Send To Step Front ",  // 226
    u" Send To Step Back ",  // 227
    u" Set Layer ",  // 228
    u" Add Layer ",  // 229
    u" Delete Layer ",  // 230
    u" Set Active Layer ",  // 231
    u" Set Visible Layer ",  // 232
    u" Set Lock Layer ",  // 233
    u" Set Printable Layer ",  // 234
    u" Set Colored Layer ",  // 235
    u" Set Layer Color ",  // 236
    u" Set Layer Name ",  // 237
    u" Remove Hyperlink ",  // 238
    u" Edit Hyperlink ",  // 239
    u" Reverse Link ",  // 240
    u" Copy Styles",  // 241
    u"Set Snap And Glue Properties",  // 242
    u"Hide custom color",  // 243
    u"Show custom color",  // 244
    u"Left",  // 245
    u"Right",  // 246
    u"Center",  // 247
    u"Point (.)",  // 248
    u"Comma (,)",  // 249
    u"The number is not valid!",  // 250
    u"Font Size must be an integer positive number.",  // 251
    u"Undo Depth must be between 1 and 1000 ",  // 252
    u"Text Properties",  // 253
    u"There is not enough memory to complete current operation.",  // 254
    u"This object is not a group.",  // 255
    u"This isn't a Mavelin template file: %s.",  // 256
    u"Not Ready Yet!!!",  // 257
    u"Unknown document format...",  // 258
    u"Compiling Error",  // 259
    u"Creating MLTE failed.",  // 260
    u"Can't open file!",  // 261
    u"Executable Files (*.exe,*.com)",  // 262
    u"Mavelin Documents",  // 263
    u"Mavelin 1.x Documents",  // 264
    u"Mavelin Templates",  // 265
    u"Mavelin 1.x Templates",  // 266
    u"Mavelin Workspace Files",  // 267
    u"Mavelin 1.x Workspace Files",  // 268
    u"Mavelin Libraries",  // 269
    u"Mavelin 1.x Libraries",  // 270
    u"All Mavelin Files",  // 271
    u"Programs (*.exe)",  // 272
    u"Palettes",  // 273
    u"Encapsulated PostScript",  // 274
    u"Mavelin Basic Files",  // 275
    u"AutoCAD Files",  // 276
    u"HTML Files",  // 277
    u"Macintosh PICT",  // 278
    u"Windows Metafile",  // 279
    u"PowerPoint document",  // 280
    u"All Files (*.*)",  // 281
    u"All Supported Files",  // 282
    u"Warning",  // 283
    u"The File ",  // 284
    u" is read only",  // 285
    u"Save As",  // 286
    u"Check default Internet browser!",  // 287
    u"Check new document template file or related path!",  // 288
    u"Can't delete last item.",  // 289
    u"Enter the name of the default startup template file",  // 290
    u"Enter the name of the log file",  // 291
    u"Incorect filename",  // 292
    u"File is protected",  // 293
    u"Error: no document templates registered.",  // 294
    u"Choose Color.",  // 295
    u"No custom properties exist.\nWould you like to define custom properties now?",  // 296
    u"Last",  // 297
    u"Size",  // 298
    u"Group",  // 299
    u"Page",  // 300
    u"Width",  // 301
    u"All Objects",  // 302
    u"Fine",  // 303
    u"Normal",  // 304
    u"Coarse",  // 305
    u"Fixed",  // 306
    u"Tiny",  // 307
    u"Small",  // 308
    u"Medium",  // 309
    u"Large",  // 310
    u"Huge",  // 311
    u"No Line",  // 312
    u"None",  // 313
    u"More Line Patterns...",  // 314
    u"No Arrows",  // 315
    u"More Arrow Styles...",  // 316
    u"More Line Weights...",  // 317
    u"Custom...",  // 318
    u"Custom...",  // 319
    u"None",  // 320
    u"More Colors...",  // 321
    u"Transparent",  // 322
    u"More Patterns...",  // 323
    u" Can't delete this layer.\nMust be at least one layer.",  // 324
    u" Can't delete active layer.",  // 325
    u"Mavelin text preview",  // 326
    u"You can't delete the only object in the group",  // 327
    u"Some objects were locked against deleting and couldn't be removed",  // 328
    u"Some objects in the group were locked against deleting.\nWould you like to continue operation in any case?",  // 329
    u"Document \"%s\" wasn't saved.\nSave it?",  // 330
    u"Library \"%s\" wasn't saved.\nSave it?",  // 331
    u"Mavelin has found an unsaved document. Do you wish to restore its\nauto-saved copy?",  // 332
    u"If you don't restore, last changes will be lost.",  // 333
    u"Untitled",  // 334
    u"Mouse",  // 335
    u"Angle",  // 336
    u"ID",  // 337
    u"M",  // 338
    u"W",  // 339
    u"H",  // 340
    u"Ang",  // 341
    u"Opening...",  // 342
    u"Saving...",  // 343
    u"Go to line number:",  // 344
    u"Untitled",  // 345
    u"Add Page",  // 346
    u"Delete Page",  // 347
    u"Go to Page",  // 348
    u"Page Properties",  // 349
    u"MVBasic",  // 350
    u"Application",  // 351
    u"Document",  // 352
    u"Page",  // 353
    u"Shape",  // 354
    u"Load Palette:",  // 355
    u"Save Palette:",  // 356
    u"Main",  // 357
    u"Drawing Tools",  // 358
    u"Zoom",  // 359
    u"Formatting",  // 360
    u"Arrange & Make Same",  // 361
    u"Action",  // 362
    u"Connect Shapes",  // 363
    u"Snap & Glue",  // 364
    u"Web",  // 365
    u"View",  // 366
    u"Layers",  // 367
    u"Font",  // 368
    u"Sheet",  // 369
    u"MVBasic",  // 370
    u"Routing",  // 371
    u"Libraries",  // 372
    u"Pages",  // 373
    u"Basic",  // 374
    u"No Style",  // 375
    u"Normal",  // 376
    u"<New Style>",  // 377
    u"Add...",  // 378
    u"Change",  // 379
    u"Style with name \"%s\" already exist.",  // 380
    u"Please enter style name.",  // 381
    u"Apply current changes?",  // 382
    u"Text \"%s\" not found.",  // 383
    u"XML for Mavelin",  // 384
    u"Ready",  // 385
    u"Link to the file is not valid!",  // 386
    u"Mavelin 1.x document",  // 387
    u"Mavelin document",  // 388
    u"XML for Mavelin",  // 389
    u"Can't open linked file: %s .\nDo you want to fix the link?",  // 390
    u"Error reading file: %s",  // 391
    u"Error writing file: %s",  // 392
    u"Can't open file: %s",  // 393
    u"Can't save file: %s",  // 394
    u"Unsupported format of %s",  // 395
    u"This file was created by \"%s ver.%s\".",  // 396
    u"Unnamed",  // 397
    u"TIFF picture",  // 398
    u"TIFF picture",  // 399
    u"Rich Format Text",  // 400
    u"Inserts the contents of the Clipboard into your document as formatted text",  // 401
    u"Simple Text",  // 402
    u"Inserts the contents of the Clipboard into your document as unformatted text",  // 403
    u"Macintosh PICT Picture",  // 404
    u"Inserts the contents of the Clipboard into your document as PICT Picture",  // 405
    u"Macintosh Styled Text",  // 406
    u"Inserts the contents of the Clipboard into your document as formatted and styled text",  // 407
    u"Mavelin Object",  // 408
    u"Mavelin",  // 409
    u"Unicode Text",  // 410
    u"Unicode Text",  // 411
    u"Action Loop",  // 412
    u"Text files",  // 413
    u"Opening file: ",  // 414
    u"Initializing document",  // 415
    u"Finalizing file",  // 416
    u"The value of GridSpacing is not valid.\nPlease enter the number between 0 and %1.5g %s.",  // 417
    u"The value of GridOrigin is not valid.\nPlease enter the number between 0 and %1.5g %s.",  // 418
    u"The value of RulerOrigin is not valid.\nPlease enter the number between -%1.5g and %1.5g %s.",  // 419
    u"The value is not valid.",  // 420
    u"Exporting image ",  // 421
    u"Retrieve page list to export...",  // 422
    u" [Missed!]",  // 423
    u"Macromedia Flash",  // 424
    u"Portable Document Format (PDF Documents)",  // 425
    u"XML Parser was unexpectedly terminated",  // 426
    u"Can not load libxml DLL!",  // 427
    u"Path not found",  // 428
    u"Misplaced tag %s was found. It will be skipped.",  // 429
    u"Unknown color format",  // 430
    u"Hyperlink with index %d already exists",  // 431
    u"Misplaced using of line properties",  // 432
    u"Unknown preview type. Perform default.",  // 433
    u"Invalid placing method",  // 434
    u"Invalid resource type",  // 435
    u"Invalid resource data",  // 436
    u"Invalid resource index",  // 437
    u"Invalid resource ID found",  // 438
    u"Invalid raster image parameters!",  // 439
    u"Invalid font index",  // 440
    u"Invalid font data",  // 441
    u"Invalid link data. It will be ignored",  // 442
    u"Resource with same ID already exist",  // 443
    u"Not enough memory space",  // 444
    u"Can not load appropriable string resource for messaging",  // 445
    u"Invalid input XML file!",  // 446
    u"Data exceed max length!",  // 447
    u"Metafile to Group",  // 448
    u"PICT to Group",  // 449
    u"Vector Picture to Group",  // 450
    u"Unlim",  // 451
    u"Visio XML Drawing",  // 452
    u"Scalable Vector Graphic",  // 453
    u"Choose Folder",  // 454
    u"Choose Application",  // 455
    u"Recent Files",  // 456
    u"Dimensions",  // 457
    u"Position",  // 458
    u"End points",  // 459
    u"Width:",  // 460
    u"Height:",  // 461
    u"Begin:",  // 462
    u"End:",  // 463
    u"Show",  // 464
    u"Hide",  // 465
    u"",  // 466
    u"",  // 467
    u"",  // 468
    u"",  // 469
    u"",  // 470
    u"",  // 471
    u"",  // 472
    u"",  // 473
    u"",  // 474
    u"",  // 475
    u"",  // 476
    u"",  // 477
    u"",  // 478
    u"",  // 479
    u"",  // 480
    u"",  // 481
    u"Not Found!",  // 482
    u"Value:",  // 483
    u"Color:",  // 484
    u"String",  // 485
    u"Number",  // 486
    u"Fixed List",  // 487
    u"Variable List",  // 488
    u"Boolean",  // 489
    u"Color",  // 490
    u"Group",  // 491
    u"Shape",  // 492
    u"Connector",  // 493
    u"Smart Connector",  // 494
    u"Paint",  // 495
    u"Draw Paint",  // 496
    u"Arrow Draw Paint",  // 497
    u"Picture",  // 498
    u"OLE Paint",  // 499
    u"Art Text",  // 500
    u"MetaFile",  // 501
    u"BMP Picture",  // 502
    u"Raster Picture",  // 503
    u"Vector Picture",  // 504
    u"Vector Picture VF",  // 505
    u"Vector Picture MF",  // 506
    u"Vector Picture PICT",  // 507
    u"Texture Fill...",  // 508
    u"Wizards",  // 509
    u"Main Viewer",  // 510
    u" Spline Smoothness",  // 511
    u" Change Connector Routing",  // 512
    u" Page Size",  // 513
    u"Mavelin Suite command file",  // 514
    u"Are you sure you want to delete linked page?\nOne or more hyperlinksto the current page were detected. They will be cleared in the process of deleting.",  // 515
    u"Warning : declare sub '%s' already defined in other context, line %d\n",  // 516
    u"Warning (at line %d): must be declarated as procedure\n",  // 517
    u"%s - Warning : sub '%s' already defined in other context, line %d\n",  // 518
    u"Runtime error %d: %s , line %d",  // 519
    u"Runtime error %d: %s",  // 520
    u"Module : %s: %s",  // 521
    u"Module : %s",  // 522
    u"Compile error %d: %s , line %d",  // 523
    u"Compile error %d: %s",  // 524
    u"Error formating: %d",  // 525
    u"Document size is not valid!",  // 526
    u"Total size  : %d kB",  // 527
    u"Current size: %d kB",  // 528
    u"Estimated time : ",  // 529
    u"Download error has occured!!!",  // 530
    u"Target path is exist. Do you want to replace all same files?",  // 531
    u"Exporting graphics and html files...",  // 532
    u"Cannot replace files",  // 533
    u"Target path \"%s\" is exist. Do you want to replace all same files?",  // 534
    u"Cannot create folder:\"%s\"",  // 535
    u"Cannot write in folder:\"%s\"",  // 536
    u"Typed and confirmed passwords are not the same!",  // 537
    u"Same As Printer Paper Size",  // 538
    u"Custom Size...",  // 539
    u"Do you want to apply these page settings to printer paper settings?",  // 540
    u"The width value is wrong!!!",  // 541
    u"The height value is wrong!!!",  // 542
    u"Invalid data is in input!",  // 543
    u"User with same name already exist!",  // 544
    u"Memory error!",  // 545
    u"User not found!",  // 546
    u"Can not edit user data!",  // 547
    u"Can not load user list!",  // 548
    u"Login or password is incorrect!",  // 549
    u"Document security is corrupt!",  // 550
    u"No users found!",  // 551
    u"Are you sure to delete selected user?",  // 552
    u"Password",  // 553
    u"Automatic",  // 554
    u"Can't load LinkDialogs.dll",  // 555
    u"Can't find ShowOleLinksDlg() function in LinkDialogs.dll",  // 556
    u"Close",  // 557
    u"Files %s is absent on a disk",  // 558
    u"No one matches found.",  // 559
    u"Passed the end of the file.",  // 560
    u"Evaluate",  // 561
    u"",  // 562
    u"",  // 563
    u"",  // 564
    u"",  // 565
    u"",  // 566
    u"",  // 567
    u"",  // 568
    u"Width of your document content exceeds maximum safe value. It may cause problems with viewing this PDF file with some viewers like Adobe Acrobat Reader. Do you want to scale document content to decrease its width?",  // 569
    u"Loading %s ...",  // 570
    u"Initializing %s ...",  // 571
    u"Creating index file...",  // 572
    u"Loading FlowChart structure...",  // 573
    u"Building FlowChart structure...",  // 574
    u"Updating document...",  // 575
    u"Loading WBS structure...",  // 576
    u"Building WBS structure...",  // 577
    u"No Color",  // 578
    u"No Fill Color",  // 579
    u"No Shadow",  // 580
    u"No Line",  // 581
    u"(Error!!!)",  // 582
    u"Formula Bar",  // 583
    u"Find",  // 584
    u"Process of index file creation is not finished. Do you want terminate it?",  // 585
    u"Loading Index File...",  // 586
    u"Search results for \"%s\"",  // 587
    u"None",  // 588
    u"Grid && Rulers...",  // 589
    u"Document Properties...",  // 590
    u"End spell checking...",  // 591
    u"Mouse [ %.4d, %.4d ] pix",  // 592
    u"WBS file parsing: \n",  // 593
    u"Error Message",  // 594
    u"Unhandled error during svg file export",  // 595
    u"Has no information about this error",  // 596
    u"Parser has been terminated.\nThe following error was occured: %s",  // 597
    u"Parse file ",  // 598
    u"Can't create context menu!",  // 599
    u"Unable to load DXF library.",  // 600
    u"DXF library is invalid.",  // 601
    u"Data of a plug-in is not correct",  // 602
    u"There is no name of one of files of a plug-in",  // 603
    u"One of files of a plug-in is absent on a disk",  // 604
    u"There is no name of a folder of a plug-in",  // 605
    u"The folder of a plug-in is absent on a disk",  // 606
    u"There is no name of a plug-in",  // 607
    u"Incorrect name of the company",  // 608
    u"There is no icon of a plug-in",  // 609
    u"Solid Color",  // 610
    u"Gradients",  // 611
    u"Patterns",  // 612
    u"Textures",  // 613
    u"OK",  // 614
    u"Yes",  // 615
    u"",  // 616
    u"Save",  // 617
    u"Cancel",  // 618
    u"Don't Save",  // 619
    u"No",  // 620
    u"Spelling and Grammar",  // 621
    u"Spelling",  // 622
    u"Font",  // 623
    u"Select Tool  ^1",  // 624
    u"Rotate Tool  ^2",  // 625
    u"Text Tool",  // 626
    u"Sector Tool  ^4",  // 627
    u"Line Tool  ^3",  // 628
    u"Arc Tool  ^5",  // 629
    u"Rectangle Tool  ^7",  // 630
    u"Spline Tool  ^6",  // 631
    u"Ellipse Tool  ^8",  // 632
    u"Magnifier Tool",  // 633
    u"Smart Connector Tool  ^9",  // 634
    u"Connection Point Tool",  // 635
    u"Insert Vertex Tool",  // 636
    u"Scroll Hand Tool",  // 637
    u"Direct Connector Tool",  // 638
    u"Stamp Tool",  // 639
    u"Eyedropper Tool",  // 640
    u"Libraries",  // 641
    u"Show Libraries",  // 642
    u"Templates",  // 643
    u"Show Template Gallery",  // 644
    u"Smart",  // 645
    u"Smart Connector",  // 646
    u"Direct",  // 647
    u"Direct Connector",  // 648
    u"Auto Connect",  // 649
    u"Auto Connect Mode",  // 650
    u"Rotate Left",  // 651
    u"Rotate Right",  // 652
    u"Flip Vertically",  // 653
    u"Flip Horizontally",  // 654
    u"Bring To Front",  // 655
    u"Rotate & Flip",  // 656
    u"Rotate & Flip Selected Shape(s)",  // 657
    u"Front",  // 658
    u"Back",  // 659
    u"Align Left",  // 660
    u"Align Center",  // 661
    u"Align Right",  // 662
    u"Align Top",  // 663
    u"Align Middle",  // 664
    u"Align Bottom",  // 665
    u"Align",  // 666
    u"Align Selected Shapes",  // 667
    u"Shape Color",  // 668
    u"Text Color",  // 669
    u"Line Color",  // 670
    u"Color",  // 671
    u"Inspectors",  // 672
    u"Show/Hide Inspectors",  // 673
    u"Connect Shapes with Smart Connector",  // 674
    u"Connect Shapes with Direct Connector",  // 675
    u"Connect Selected",  // 676
    u"Connect Selected Shapes",  // 677
    u"Select Connected",  // 678
    u"Select Connected Shapes",  // 679
    u"Group Selected Shapes",  // 680
    u"Ungroup Selected Shape(s)",  // 681
    u"  Behaviour",  // 682
    u"Text",  // 683
    u"Protection",  // 684
    u"HyperLink",  // 685
    u"Geometry",  // 686
    u"  Double Click",  // 687
    u"Perform Action",  // 688
    u"  Line",  // 689
    u"Fill",  // 690
    u"Shadow",  // 691
    u" - ObjID%d",  // 692
    u"Connection points",  // 693
    u"Control handles",  // 694
    u"Variables",  // 695
    u"Actions",  // 696
    u"Custom properties",  // 697
    u"Object transform",  // 698
    u"Line format",  // 699
    u"Fill format",  // 700
    u"Protection",  // 701
    u"Miscellaneous",  // 702
    u"Character format",  // 703
    u"Paragraph format",  // 704
    u"Text  block format",  // 705
    u"Text tab stops",  // 706
    u"Text transform",  // 707
    u"Endpoints",  // 708
    u"Glue info",  // 709
    u"Text field",  // 710
    u"MavelBasic Script Editor",  // 711
    u"Copy",  // 712
    u"Clear Output",  // 713
    u"Compiling...",  // 714
    u"Compilation Successful.",  // 715
    u"Execute",  // 716
    u"Executes current basic script. Need to be compiled first.",  // 717
    u"Compile",  // 718
    u"Compilates current script and prepa. ",  // 719
    u"Toggle Output",  // 720
    u"Show/Hide basic output. ",  // 721
    u"  Dynamic Help",  // 722
    u"Snap & Glue",  // 723
    u"Open",  // 724
    u"Show in Finder",  // 725
    u"Browse Libraries",  // 726
    u"Search in Libraries",  // 727
    u"Hide libraries tree",  // 728
    u"Show libraries tree",  // 729
    u"Hide search field",  // 730
    u"Show search field",  // 731
    u"File Format:",  // 732
    u"Close Library",  // 733
    u"Main Toolbar",  // 734
    u"Hide Main Toolbar",  // 735
    u"Show Main Toolbar",  // 736
    u"Background Page",  // 737
    u"  Information",  // 738
    u"Object Information",  // 739
    u"Layers",  // 740
    u"Attention!",  // 741
    u"Removing this layer will delete all shapes belonging to it.\nDo you want to continue?",  // 742
    u"Prev",  // 743
    u"Next",  // 744
    u"Search",  // 745
    u"Drawer",  // 746
    u"Title",  // 747
    u"Find in libraries",  // 748
    u" is not valid path",  // 749
    u"Mavelin Prime 8\nDiagrams, plans and\nvector graphics\n",  // 750
    u"Halvard product team\n\n",  // 751
    u"Halvard engineering\n\n",  // 752
    u"Halvard test team\n\n",  // 753
    u"Halvard writers\n\n",  // 754
    u"Halvard design studio\n\n",  // 755
    u"Halvard marketing\n\n",  // 756
    u"Halvard sales desk\n\n",  // 757
    u"Halvard web team\n\n",  // 758
    u"Thanks to all who sent us\ntheir drawings\n\n",  // 759
    u"Copyright (c) Halvard\nAll rights reserved.\n",  // 760
    u"Manager",  // 761
    u"Developers",  // 762
    u"Quality Assurance",  // 763
    u"Documentation",  // 764
    u"Artwork and Design",  // 765
    u"Marketing efforts",  // 766
    u"Sales & Support",  // 767
    u"Web Support",  // 768
    u"General",  // 769
    u"General information",  // 770
    u"Document",  // 771
    u"Document information",  // 772
    u"Script Editor",  // 773
    u"Script Editor information",  // 774
    u"Choose",  // 775
    u" is not template file",  // 776
    u" is not exist",  // 777
    u"*Choose one of the templates above to see its detailed description.",  // 778
    u"Folder Libraries on the path ",  // 779
    u" is not found!!!",  // 780
    u"Show as Icons",  // 781
    u"Show as List",  // 782
    u"Open Parent Library",  // 783
    u"Please enter more than 2 symbols",  // 784
    u"menu",  // 785
    u"Cut",  // 786
    u"Paste",  // 787
    u"Open Source",  // 788
    u"Include Source...",  // 789
    u"Exclude Source",  // 790
    u"Find...",  // 791
    u"Reverse Link",  // 792
    u"Custom ",  // 793
    u"Snap to Grid",  // 794
    u"Snap to Grid (ON/OFF State)",  // 795
    u"Grid",  // 796
    u"Show/Hide Grid",  // 797
    u"Rulers",  // 798
    u"Show/Hide Rulers",  // 799
    u"Horizontal Spacing",  // 800
    u"Left Edges",  // 801
    u"Centers",  // 802
    u"Right Edges",  // 803
    u"Vertical Spacing",  // 804
    u"Top Edges",  // 805
    u"Middle",  // 806
    u"Bottom Edges",  // 807
    u"Distribute",  // 808
    u"Distribute Shapes",  // 809
    u"Distribute Selected Shapes",  // 810
    u"Width",  // 811
    u"Height",  // 812
    u"Size",  // 813
    u"Line Properties",  // 814
    u"Fill & Shadow Properties",  // 815
    u"Text Properties",  // 816
    u"Visual Attributes",  // 817
    u"Identical",  // 818
    u"Make Identical",  // 819
    u"Fit to Text",  // 820
    u"Fit Shape Size to Text",  // 821
    u"Auto Expand",  // 822
    u"Text Auto Expand",  // 823
    u"Open...",  // 824
    u"Open Document...",  // 825
    u"Save...",  // 826
    u"Save Document...",  // 827
    u"Print",  // 828
    u"Print Document",  // 829
    u"Copy to Microsoft Word",  // 830
    u"Copy to Microsoft Excel",  // 831
    u"Copy to Microsoft PowerPoint",  // 832
    u"Copy to Pages",  // 833
    u"Copy to...",  // 834
    u"Copy to Another Application",  // 835
    u"Edit",  // 836
    u"File",  // 837
    u"Open Recent",  // 838
    u"Hide Inspectors",  // 839
    u"Show Inspectors",  // 840
    u"Save Document...",  // 841
    u"Save Script",  // 842
    u"Save Script As...",  // 843
    u"Save As...",  // 844
    u"Previous Page",  // 845
    u"Next Page",  // 846
    u"Change Measurement Units",  // 847
    u"Open Pages Navigator",  // 848
    u"Hide Pages Navigator",  // 849
    u"Show Toolbar",  // 850
    u"Hide Toolbar",  // 851
    u"View",  // 852
    u"Cannot create CIFilter",  // 853
    u"Fit To All Objects",  // 854
    u"Whole Page",  // 855
    u"Page Width",  // 856
    u"Actual size",  // 857
    u"Input the find string and click the \"Find\" button",  // 858
    u"Target path \"",  // 859
    u"\" is exist. Do you want to replace all same files?",  // 860
    u"Cannot create folder:\"",  // 861
    u"Cannot write in folder:\"",  // 862
    u"You have entered invalid width of document!!!",  // 863
    u"You have entered invalid height of document!!!",  // 864
    u"Error: Invalid Document Scale Value",  // 865
    u"The number is out of range. Resetting back to last known valid entry",  // 866
    u"Preparing...",  // 867
    u"Warnings is too long, trancated...",  // 868
    u"Must be message with ID %d here",  // 869
    u"\"CMVXmlArch::AddGeomSegment\" : Can not add segments to non shape object",  // 870
    u"Reference to style(s) that was not defined yet",  // 871
    u"Invalid or missing style ID",  // 872
    u"Duplicate style definition",  // 873
    u"Invalid line style index",  // 874
    u"Invalid fill style index",  // 875
    u"Invalid char style index",  // 876
    u"Invalid inherited style index",  // 877
    u"Inherited property does not exists",  // 878
    u"Invalid item index.",  // 879
    u"Setting text to the shape that can not has one!",  // 880
    u"Can not write file %s!",  // 881
    u"Unknown service object type!",  // 882
    u"Duplicate ID found. Try to renumber.",  // 883
    u"Object with ID %d already exists. Perform editing previous instance of one.",  // 884
    u"Indexing...",  // 885
    u"Init after open...",  // 886
    u"!!! Parser was crashed !!!",  // 887
    u"Shape type does not specified. This shape will ignored.",  // 888
    u"Unrecognized shape type",  // 889
    u"Resource ID not specified",  // 890
    u"Resource type not specified",  // 891
    u"Picture source is invalid",  // 892
    u"Unnamed styles not allowed!",  // 893
    u"Can not find object or library",  // 894
    u"Table of Contents #%d",  // 895
    u"Command file parsing: \n",  // 896
    u"Invalid password or user name!",  // 897
    u"There is no selected object\r\nthat need to start process!",  // 898
    u"Some errors was found. Document will not construc correctly.",  // 899
    u"Memory allocation error",  // 900
    u"Input file can not have cycled relations between objects!",  // 901
    u"The file of a plug-in: ",  // 902
    u" is injured\n\n",  // 903
    u"Data of a plug-in: ",  // 904
    u" is not correct\n\n",  // 905
    u"Set Slide number for every slide",  // 906
    u"Found in document: %S (Page: %S)",  // 907
    u"Please visit our web site for updates and more information.",  // 908
    u"Please try again.",  // 909
    u"Property%d",  // 910
    u"",  // 911
    u"Template",  // 912
    u"",  // 913
    u"",  // 914
    u"",  // 915
    u"yards",  // 916
    u"feet, decimal",  // 917
    u"feet, decimal inches",  // 918
    u"feet, fractional inches",  // 919
    u"inches, decimal",  // 920
    u"inches, fractional",  // 921
    u"meters",  // 922
    u"centimeters",  // 923
    u"millimeters",  // 924
    u"kilometers",  // 925
    u"miles",  // 926
    u"pixels",  // 927
    u"points",  // 928
    u"radians",  // 929
    u"degrees",  // 930
    u"Auto-Routing",  // 931
    u"Flow Around Objects",  // 932
    u"&Compile\tCtrl+K",  // 933
    u"&Stop",  // 934
    u"&Run\tCtrl+R",  // 935
    u"&Show",  // 936
    u"&Hide",  // 937
    u"Build Window\tCtrl+I",  // 938
    u"&Stop Compile",  // 939
    u"Open Basic Script:",  // 940
    u"Save Basic Script:",  // 941
    u"Save As Basic Script:",  // 942
    u"Select Include File:",  // 943
    u"The MVBasic script execution is paused.\nPress 'OK' to continue...",  // 944
    u"The MVBasic script was modified.\nSave script?",  // 945
    u"The MVBasic script is running.\nDo you want to stop it?",  // 946
    u"Compiling...",  // 947
    u"Running...",  // 948
    u"Done.",  // 949
    u"Compilation Successful.",  // 950
    u"Compilation Failed.",  // 951
    u"No Empty Error List.",  // 952
    u"Parser Error.",  // 953
    u"Warning: Some of the MVBasic script Sources are Empty.",  // 954
    u"Warning: The Shape with ID=%d has empty MVBasic script Source.",  // 955
    u"The secret of getting ahead is getting started. (Mark Twain)",  // 956
    u"",  // 957
    u"",  // 958
    u"",  // 959
    u"",  // 960
    u"",  // 961
    u"Metric",  // 962
    u"Civil Engineering",  // 963
    u"Mechanical Engineering",  // 964
    u"Architectural",  // 965
    u"https://www.halvard.example/",  // 966
    u"https://www.halvard.example/mavelin/",  // 967
    u"",  // 968
    u"",  // 969
    u"https://www.halvard.example/contact",  // 970
    u"https://www.halvard.example/mavelin/version/%s",  // 971
    u"https://www.halvard.example/mavelin/study",  // 972
    u"Arial",  // 973
    u"MS Mincho",  // 974
    u"Version: ",  // 975
};

}  // namespace mv
